/*
 * Exercises the form in which a purchase bill is written or edited: its checks on saving, tax and
 * unit arithmetic, barcode scanning, opening from a replenishment, adding a supplier, rights and
 * tab order. Input goes through the widgets as a user would give it, and results are read from the
 * form's state, its labels and the stored record. Checks of the form itself answer at once,
 * whereas an actual save ends later, with closed or saveFailed, so those tests wait for the signal
 * before they read the store.
 */
#include "purchase_form_fixture.h"
#include "support/tab_order.h"
#include "ui/catalog/product_screens.h"
#include "ui/partners/form_field.h"
#include "ui/partners/supplier_form_screen.h"
#include "ui/purchasing/purchase_order_line_row.h"
#include "ui/purchasing/purchasing_screens_registration.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class PurchaseFormTest : public PurchaseFormFixture {
protected:
    // Throws when there is no such bill, which fails the test at once.
    Json storedBill(long long id) { return store.findRecord(PurchaseOrderService::kTable, id).value(); }

    static void chooseTax(PurchaseOrderLineRow* row, const char* label)
    {
        const int index = row->taxMenu()->findText(QString::fromUtf8(label));
        ASSERT_GE(index, 0);
        row->taxMenu()->setCurrentIndex(index);
        // QComboBox sends activated only when a user picks an entry, not when code sets the index,
        // so the signal is sent by hand after the index is set. A missing label ends this helper
        // alone; the calling test runs on with the failure recorded.
        Q_EMIT row->taxMenu()->activated(index);
    }
    // Typed key by key, as a keyboard of any language types (QTest spells only ASCII).
    static void typeInto(QLineEdit* field, const QString& text)
    {
        // With everything selected the first key replaces the old value; an empty text would send
        // no key and leave the field as it was.
        field->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }
};

}  // namespace

TEST_F(PurchaseFormTest, ASaveChecksTheFormAndStoresTheBill)
{
    auto* form = open();
    EXPECT_EQ(form->numberField()->text(), "BILL/001");
    ASSERT_EQ(form->supplierMenu()->count(), 2);  // suppliers only
    EXPECT_EQ(form->supplierMenu()->currentIndex(), -1);
    EXPECT_EQ(form->expectedDateButton()->text(), "Not set");

    QSignalSpy failed(form, &PurchaseOrderFormScreen::saveFailed);
    // Number and supplier are both missing now, and one press must mark both rather than stop at
    // the first.
    form->numberField()->clear();
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // isHidden tells whether the label itself was hidden, whatever its parents' state.
    EXPECT_FALSE(form->numberError()->isHidden());
    EXPECT_FALSE(form->supplierError()->isHidden());
    form->numberField()->setText(QStringLiteral("BILL/001"));
    form->supplierMenu()->setCurrentIndex(form->supplierMenu()->findText(QStringLiteral("Nile Supplies")));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snackText(form), "Please add products");

    form->addItems({pickable(kTea, "Tea", 10.0), pickable(kMint, "Mint", 5.0)});
    ASSERT_EQ(form->rows().size(), 2u);
    typeInto(form->rows()[0]->quantityField(), QStringLiteral("0"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snackText(form), "Quantity must be greater than 0");
    // One failure for each refused press: the incomplete header, the missing products and the zero
    // quantity. None of them wrote a bill.
    EXPECT_EQ(failed.count(), 3);
    EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), 0u);

    // Arabic-Indic digits are read as digits.
    typeInto(form->rows()[0]->quantityField(), QStringLiteral("٢"));
    EXPECT_DOUBLE_EQ(form->state().lines()[0].quantity, 2.0);
    chooseTax(form->rows()[0], "15%");
    // 2 × 10 is 20, and 15% tax on it is 3, so the line comes to 23. The untaxed mint adds 5 for a
    // total of 28.
    EXPECT_EQ(form->rows()[0]->amountLabel()->text(), "23.00");
    EXPECT_EQ(form->totalLabel()->text(), "28.00");
    // The spaces around the words are typed on purpose: the stored note must come without them.
    QTest::keyClicks(form->notesField(), QStringLiteral(" first delivery "));

    QSignalSpy closed(form, &PurchaseOrderFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_TRUE(closed.front().front().toBool());
    const Json bill = storedBill(1);
    EXPECT_EQ(bill["name"], "BILL/001");
    EXPECT_EQ(bill["partner_id"], 7);
    EXPECT_EQ(bill["partner_name"], "Nile Supplies");
    EXPECT_EQ(bill["state"], "draft");
    EXPECT_EQ(bill["amount_total"], 28.0);
    EXPECT_EQ(bill["amount_tax"], 3.0);
    EXPECT_EQ(bill["notes"], "first delivery");
    // A date that was never chosen is stored as null, not as today or an empty text.
    EXPECT_TRUE(bill["expected_date"].is_null());
    EXPECT_EQ(bill["lines"][0]["price_subtotal"], 20.0);
    EXPECT_EQ(bill["lines"][0]["price_tax"], 3.0);
    EXPECT_EQ(bill["lines"][0]["price_total"], 23.0);
    EXPECT_EQ(bill["lines"][1]["product_uom"], 1);
}

TEST_F(PurchaseFormTest, EditingADraftKeepsItsRatesAndConvertsPricesBetweenUnits)
{
    PurchaseOrderLine tea;
    tea.productId = kTea;
    tea.productName = QStringLiteral("Tea");
    tea.quantity = 2;
    tea.productUom = 1;
    tea.uomName = QStringLiteral("Unit");
    tea.priceUnit = 10;
    tea.priceSubtotal = 20;
    // The line is given its tax as an amount, with no rate set. The form must show 15% again,
    // which is 3 over the subtotal of 20.
    tea.priceTax = 3;
    tea.priceTotal = 23;
    PurchaseOrder draft;
    draft.name = QStringLiteral("BILL/001");
    draft.partnerId = 8;
    draft.partnerName = QStringLiteral("Delta Foods");
    draft.orderDate = now.addDays(-3);
    draft.lines = {tea};
    const long long id = graph.purchaseOrders.createOrder(draft);
    // A field the form doesn't show is put on the record, to prove further down that saving an
    // edit leaves it alone.
    store.mergeRecord(PurchaseOrderService::kTable, id, Json{{"odoo_id", 44}});

    auto* form = open(graph.purchaseOrders.getOrderById(id));
    EXPECT_EQ(form->supplierMenu()->currentText(), "Delta Foods");
    EXPECT_EQ(form->orderDateButton()->text(), "27/02/2026");
    ASSERT_EQ(form->rows().size(), 1u);
    EXPECT_EQ(form->rows()[0]->taxMenu()->currentText(), "15%");
    // Only the units of the line's category are offered.
    EXPECT_EQ(form->rows()[0]->unitMenu()->count(), 2);
    const int dozen = form->rows()[0]->unitMenu()->findText(QStringLiteral("Dozen"));
    // Changing the unit converts the price and keeps the quantity: 10 for one becomes 10 × 12 =
    // 120 for a dozen, still 2 of them.
    Q_EMIT form->rows()[0]->unitMenu()->activated(dozen);
    EXPECT_DOUBLE_EQ(form->state().lines()[0].priceUnit, 120.0);
    EXPECT_DOUBLE_EQ(form->state().lines()[0].quantity, 2.0);
    EXPECT_EQ(form->rows()[0]->priceField()->text(), "120.00");

    QSignalSpy closed(form, &PurchaseOrderFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    // Still one bill: the edit was written over the draft and not added beside it.
    EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), 1u);
    const Json bill = storedBill(id);
    EXPECT_EQ(bill["odoo_id"], 44);
    EXPECT_EQ(bill["name"], "BILL/001");
    EXPECT_EQ(bill["lines"][0]["uom_name"], "Dozen");
    // The rate is kept and applied to the new subtotal: 2 × 120 = 240, 15% of it is 36, and
    // together they make 276.
    EXPECT_EQ(bill["lines"][0]["price_tax"], 36.0);
    EXPECT_EQ(bill["amount_total"], 276.0);
}

TEST_F(PurchaseFormTest, TheScannerAppendsALineForEachCode)
{
    graph.settings.setEnableBarcodeScale(true);
    // One scan: the keys, the pause after each of them, the pause before Enter, and the line
    // expected from it. An empty snack means that the message isn't checked for that row.
    struct Scan {
        const char* what;
        QString keys;
        int gapMs;
        int enterGapMs;
        std::optional<long long> product;  // none: no line
        double quantity = 1.0;
        const char* unit = "Unit";
        double price = 0.0;
        const char* snack = "";
    };
    // Keys 10 apart make a code, while a pause of 150, between keys or before Enter, breaks it and
    // adds no line. The scale barcode brings its own quantity, 1.25 kg, and the dozen's barcode
    // brings its own unit and price.
    const Scan scans[] = {
        {"a scale barcode", QStringLiteral("2012345012507"), 10, 10, kCheese, 1.25, "kg", 80.0, "Added Cheese"},
        {"a dozen's barcode", QStringLiteral("6221000000024"), 10, 10, kTea, 1.0, "Dozen", 120.0, "Added Tea"},
        {"a barcode with a slash typed in", QStringLiteral("6221/000000017"), 10, 10, kTea, 1.0, "Unit", 10.0},
        {"an internal reference in capitals", QStringLiteral("TEA-1"), 10, 10, kTea, 1.0, "Unit", 10.0},
        {"keys too slow", QStringLiteral("6221000000017"), 150, 10, std::nullopt},
        {"an Enter too late", QStringLiteral("6221000000017"), 10, 150, std::nullopt},
        {"a code that matches nothing", QStringLiteral("ABC999"), 10, 10, std::nullopt, 1.0, "", 0.0,
         "Product not found: ABC999"},
    };
    auto* form = open();
    for (const Scan& s : scans) {
        SCOPED_TRACE(s.what);
        const std::size_t before = form->state().lines().size();
        form->setFocus();
        // Keys go to whichever widget has the focus, as from a real scanner, or to the form itself
        // when none has it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        // A long pause first, so that the keys of the previous row can't run into this code.
        tick(1000);
        for (const QChar c : s.keys) {
            QTest::keyClick(target, c.toLatin1());
            tick(s.gapMs);
        }
        // The loop has already let gapMs pass after the last key, so only the difference is added.
        // A late Enter gets 150 - 10 = 140 more; for the slow keys it is 10 - 150 = -140, which
        // takes the clock back so that Enter itself is on time.
        tick(s.enterGapMs - s.gapMs);
        QTest::keyClick(target, Qt::Key_Return);
        if (!s.product) {
            EXPECT_EQ(form->state().lines().size(), before);
        } else {
            // Fatal, because the last line is read next and must be the one this scan added.
            ASSERT_EQ(form->state().lines().size(), before + 1);
            const PurchaseLineItem& line = form->state().lines().back();
            EXPECT_EQ(line.productId, *s.product);
            EXPECT_DOUBLE_EQ(line.quantity, s.quantity);
            EXPECT_EQ(line.uomName, QString::fromUtf8(s.unit));
            EXPECT_DOUBLE_EQ(line.priceUnit, s.price);
        }
        if (*s.snack) {
            EXPECT_EQ(snackText(form), QString::fromUtf8(s.snack));
        }
    }
    // Every scan appends: the same tea twice gives two lines.
    EXPECT_EQ(form->rows().size(), 4u);
}

TEST_F(PurchaseFormTest, AReplenishmentOpensWithItsDraftOrItsLine)
{
    registerPurchasingScreens(PurchasingScreenServices{services(), graph.purchaseOrderActions, {}, {}});
    // The form is reached as a replenishment reaches it, through the builder registered for vendor
    // bills, and not by constructing it here.
    const ProductScreens::Builder builder =
        ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kVendorBill));
    ASSERT_TRUE(builder);
    const Json line{{"product_id", kTea},     {"product_name", "Tea"}, {"variant_id", nullptr},
                    {"quantity", 1.0},        {"product_uom", 1},      {"price_unit", 10.0},
                    {"price_subtotal", 10.0}, {"price_tax", 0.0},      {"price_total", 10.0}};
    // A request with just a line: the form opens as a new bill with a fresh number, and the
    // supplier is still to be chosen.
    ProductScreens::Request onlyLine;
    onlyLine.initialLine = line;
    auto* withLine = framed(qobject_cast<PurchaseOrderFormScreen*>(builder(onlyLine)));
    ASSERT_TRUE(withLine);
    EXPECT_EQ(withLine->rows().size(), 1u);
    EXPECT_EQ(withLine->supplierMenu()->currentIndex(), -1);
    EXPECT_EQ(withLine->numberField()->text(), "BILL/001");
    navigator.pop();

    // A request with a whole draft: supplier and number come from it. The draft has no record yet,
    // so its number is only a proposal.
    ProductScreens::Request drafted;
    drafted.draftBill = Json{{"name", "BILL/001"},
                             {"partner_id", 8},
                             {"partner_name", "Delta Foods"},
                             {"order_date", Time::nowLocalIso()},
                             {"state", "draft"},
                             {"amount_total", 10.0},
                             {"payment_state", "not_paid"},
                             {"lines", Json::array({line})}};
    auto* form = framed(qobject_cast<PurchaseOrderFormScreen*>(builder(drafted)));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->supplierMenu()->currentText(), "Delta Foods");
    EXPECT_EQ(form->numberField()->text(), "BILL/001");
    // Meanwhile a delivery's fee bill takes BILL/001: the untouched draft number moves on.
    store.inUnit(PurchaseOrderService::unitTables(), [](StoreUnit& unit) {
        return PurchaseOrderService::appendBill(unit, Json{{"partner_id", 4}, {"state", "received"}});
    });
    QSignalSpy closed(form, &PurchaseOrderFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    // The fee bill was stored first and has id 1; this one is id 2 with the next number, and its
    // supplier is unchanged.
    EXPECT_EQ(storedBill(2)["name"], "BILL/002");
    EXPECT_EQ(storedBill(2)["partner_id"], 8);
    ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kVendorBill), {});
}

TEST_F(PurchaseFormTest, ANewSupplierIsMadeInTheSupplierFormAndChosen)
{
    auto* form = open();
    QTest::mouseClick(form->newSupplierButton(), Qt::LeftButton);
    // The supplier form opens as a page over the bill, so it is looked for in the navigator's top
    // page.
    auto* supplierForm = qobject_cast<OdooScaffold*>(navigator.top())->findChild<SupplierFormScreen*>();
    ASSERT_TRUE(supplierForm);
    supplierForm->nameField()->setText(QStringLiteral("Cairo Spices"));
    QTest::mouseClick(supplierForm->saveButton(), Qt::LeftButton);
    // The supplier is saved in its own time; the bill form must then list it and select it without
    // further help. The two suppliers of the fixture and the new one make three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->supplierMenu()->currentText() == "Cairo Spices"; }, 5000));
    EXPECT_EQ(form->supplierMenu()->count(), 3);
}

TEST_F(PurchaseFormTest, SavingIsRefusedWithoutTheRight)
{
    addUser({QStringLiteral("clerk")});
    // Signed in before the form is opened, as a user who was given no rights.
    signIn(QStringLiteral("clerk"));
    auto* form = open();
    // Supplier and product are filled in so that the form's own checks pass and the refusal can
    // come only from the save.
    form->supplierMenu()->setCurrentIndex(0);
    form->addItems({pickable(kMint, "Mint", 5.0)});
    QSignalSpy failed(form, &PurchaseOrderFormScreen::saveFailed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_TRUE(snackText(form).startsWith("Error saving order: "));
    EXPECT_EQ(store.countRecords(PurchaseOrderService::kTable), 0u);
    // After a failed save the button must work again, or the user could not retry.
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

TEST_F(PurchaseFormTest, TabWalksTheHeaderTheLinesThenWhatStandsUnderThem)
{
    // Object names in the order Tab reaches them; the scroll area appears under its class name.
    const QStringList head{"saveBill",     "discardBill", "QScrollArea", "billNumber",
                           "billSupplier", "newSupplier", "orderDate",   "expectedDate"};
    const QStringList under{"addProducts", "billNotes"};
    auto* form = open();
    EXPECT_EQ(tabOrderOf(form), head + under);
    // A scanned line comes where it stands: over ADD PRODUCTS and the notes.
    form->setFocus();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    tick(1000);
    for (const QChar c : QStringLiteral("TEA-1")) {
        QTest::keyClick(target, c.toLatin1());
        tick(10);
    }
    QTest::keyClick(target, Qt::Key_Return);
    ASSERT_EQ(form->rows().size(), 1u);
    // The row must be showing before the order is read, as Tab passes over hidden widgets.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->rows()[0]->isVisible(); }, 5000));
    const QStringList line{"lineProduct", "lineQuantity", "lineUnit", "linePrice", "lineTax", "lineDelete"};
    EXPECT_EQ(tabOrderOf(form), head + line + under);
}
