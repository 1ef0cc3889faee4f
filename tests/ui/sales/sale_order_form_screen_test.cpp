/*
 * Drives the new sale order form the way a user does, by clicking, typing and choosing in its
 * widgets, and checks what it shows and what reaches the store. A test first writes the tables it
 * needs, because the form reads units, taxes and payment methods while it loads, then opens the
 * form and waits for the load to end. Saving and leaving are followed through the form's
 * saveFailed and closed signals, where closed carries true after a save and false after a discard.
 * Stored results are read back through the order service or counted in its table, so a check does
 * not rest on the form's own state.
 */
#include "ui/sales/sale_order_form_screen.h"
#include "sale_order_screens_fixture.h"
#include "support/tab_order.h"
#include "ui/sales/sale_order_line_row.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/date_pick_dialog.h"

#include <QCalendarWidget>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <tuple>

namespace {

class SaleOrderFormTest : public SaleOrderScreensFixture {
protected:
    // Waits up to 5 seconds for the load, since the fields are filled during it. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value; after a timeout
    // the test goes on with a form that is still loading.
    SaleOrderFormScreen* open()
    {
        auto* form = framed(new SaleOrderFormScreen(orderServices()), QStringLiteral("New Sale Order"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
        return form;
    }

    // Takes the first customer that matches the search. An ASSERT in a helper leaves only the
    // helper, so after a search without a match the test itself runs on with no customer chosen.
    static void chooseCustomer(SaleOrderFormScreen* form, const QString& search)
    {
        QTest::keyClicks(form->customerChooser()->searchField(), search);
        ASSERT_GE(form->customerChooser()->list()->count(), 1);
        form->customerChooser()->choose(0);
    }

    // Chooses by the visible text, as a user would. setCurrentIndex() does not emit activated(),
    // which Qt keeps for choices made by the user, so the signal is sent by hand; without it a
    // slot connected to activated() would not run.
    static void chooseIn(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
};

}  // namespace

// Takes the three requirements away one at a time: first no number, then a number and a customer
// but no line, then a complete order. The two refusals are counted right after the click, so they
// have to be reported before the click returns.
TEST_F(SaleOrderFormTest, ASaveNeedsANumberACustomerAndALineAndStoresAQuotation)
{
    auto* form = open();
    EXPECT_EQ(form->numberField()->text(), "SO/2026/001");
    EXPECT_TRUE(form->paymentMethodBox()->isVisibleTo(form));
    EXPECT_EQ(form->paymentMethodBox()->currentText(), "Cash");  // the shop's methods, the first chosen

    form->numberField()->clear();
    QSignalSpy failed(form, &SaleOrderFormScreen::saveFailed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(form->numberError()->isVisibleTo(form));

    form->numberField()->setText(QStringLiteral("SO/2026/001"));
    chooseCustomer(form, QStringLiteral("mona"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(snack(form), "Please add products");

    // A picked item becomes a line of quantity 1, so the total checked at the end is 1 × 7.5 =
    // 7.5, without tax.
    form->addItems({pickItem(kWrap, "Falafel wrap", 7.5, 10)});
    ASSERT_EQ(form->rows().size(), 1u);
    form->notesField()->setPlainText(QStringLiteral("  Ring twice  "));
    // Another form took the suggested number meanwhile: this one takes the next.
    storedOrder({});
    // The spy has to exist before the click. wait() then needs a signal that arrives while it is
    // waiting, so this also relies on the save ending after the click has returned.
    QSignalSpy closed(form, &SaleOrderFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_TRUE(closed.at(0).at(0).toBool());
    // Two orders are stored by now, the one put in meanwhile and the form's own; the form's comes
    // first on the page.
    const SaleOrder saved = orders.listPage({}).orders.front();
    EXPECT_EQ(saved.name, "SO/2026/002");
    EXPECT_EQ(saved.stage, "quotation");
    EXPECT_EQ(saved.partnerName, "Mona Adel");
    // The spaces typed around the notes are gone from the stored text, while the single space
    // inside stays.
    EXPECT_EQ(saved.notes, "Ring twice");
    EXPECT_EQ(saved.paymentMethodName, "Cash");
    EXPECT_DOUBLE_EQ(saved.amountTotal, 7.5);
}

// The quotation names the methods as the shop named them (in Arabic here),
// never the ledger's journals, and keeps the chosen one's id and name.
TEST_F(SaleOrderFormTest, TheQuotationOffersTheShopsActivePaymentMethodsByTheirNames)
{
    // Written before the form is opened, because the methods are read during the load. The third
    // one is inactive and must not be offered, which leaves two in the order of the table.
    store.writeTable("payment_methods", {Json{{"id", 4}, {"name", "نقدي"}, {"type", "cash"}, {"is_active", 1}},
                                         Json{{"id", 7}, {"name", "تحويل بنكي"}, {"type", "bank"}, {"is_active", 1}},
                                         Json{{"id", 9}, {"name", "شيك"}, {"type", "other"}, {"is_active", 0}}});
    auto* form = open();
    QStringList offered;
    for (int i = 0; i < form->paymentMethodBox()->count(); ++i) offered << form->paymentMethodBox()->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("نقدي"), QStringLiteral("تحويل بنكي")}));
    // Picks the second method, so that the stored id 7 cannot come from the form's default, which
    // is the first.
    chooseIn(form->paymentMethodBox(), QStringLiteral("تحويل بنكي"));
    chooseCustomer(form, QStringLiteral("mona"));
    form->addItems({pickItem(kWrap, "Falafel wrap", 7.5, 10)});
    QSignalSpy closed(form, &SaleOrderFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(closed.wait(5000));
    const SaleOrder saved = orders.listPage({}).orders.front();
    EXPECT_EQ(saved.paymentMethodId, 7);
    EXPECT_EQ(saved.paymentMethodName, QStringLiteral("تحويل بنكي"));
}

// The stock check adds up the quantities of a product over the lines of the order, not just the
// one being added. An item that does not fit is left out and named in a message, while the others
// of the same round still go in.
TEST_F(SaleOrderFormTest, ProductsShortOfStockAreSkippedAndNamed)
{
    auto* form = open();
    const ProductItem wrap = pickItem(kWrap, "Falafel wrap", 7.5, 3);
    form->addItems({wrap});
    form->addItems({wrap});
    ASSERT_EQ(form->lines().size(), 2u);  // two rounds, two lines
    // Brings the wraps to 1 + 2 = 3, which is the whole stock. One more would make 4, the
    // requested total named in the message.
    form->lines()[1]->quantity = 2;
    // The mug has no stock either, but it allows negative stock, so it becomes the third line
    // while the wrap is skipped.
    form->addItems({wrap, pickItem(kMug, "Blue mug", 20, 0, true)});
    ASSERT_EQ(form->lines().size(), 3u);
    EXPECT_EQ(form->lines()[2]->productName, "Blue mug");
    EXPECT_EQ(snack(form),
              "⚠️ Skipped items due to insufficient stock:\nFalafel wrap (Stock: 3.00, Requested Total: 4.00)");
    EXPECT_TRUE(form->hasUnsavedChanges());
}

// Follows one line through its fields, each step building on the one before: the quantity ends at
// 2, then the tax and the unit change the amounts. Reordering the steps would change the expected
// numbers.
TEST_F(SaleOrderFormTest, TheLineRowReadsItsFieldsAndFollowsItsUnit)
{
    auto* form = open();
    form->addItems({pickItem(kWrap, "Falafel wrap", 2.5, 100)});
    SaleOrderLineRow* row = form->rows().at(0);
    EXPECT_EQ(row->quantityField()->text(), "1.0");
    EXPECT_EQ(row->priceField()->text(), "2.50");
    // The tax menu: none, then the taxes on top of the price.
    QStringList rates;
    for (int i = 0; i < row->taxBox()->count(); ++i) rates << row->taxBox()->itemText(i);
    // The 5 % tax of the fixture is included in the price, so it is missing from this menu.
    EXPECT_EQ(rates.join(QLatin1Char(' ')), "0% 15%");
    // Units of the line's kind only.
    EXPECT_EQ(row->unitBox()->count(), 2);

    // typed quantity → the line's quantity
    const std::vector<std::tuple<QString, double>> typed{{QStringLiteral("٣"), 3.0},
                                                         {QStringLiteral("x"), 3.0},
                                                         {QStringLiteral("1.5"), 1.5},
                                                         {QStringLiteral("2"), 2.0}};
    // The order of the cases matters: "x" is no number and leaves the 3 read from the Arabic digit
    // just before it. The last case sets the quantity of 2 that the amounts below are worked out
    // with.
    for (const auto& [text, quantity] : typed) {
        // Selecting the text first makes the key replace what is there instead of adding to it.
        row->quantityField()->selectAll();
        // Typed as a keyboard types it (QTest's key clicks know Latin keys only).
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(row->quantityField(), &key);
        EXPECT_DOUBLE_EQ(form->lines()[0]->quantity, quantity) << text.toStdString();
    }
    chooseIn(row->taxBox(), QStringLiteral("15%"));
    // 2 × 2.50 = 5.00, and 15 % on top adds 0.75.
    EXPECT_EQ(row->totalLabel()->text(), "5.75");
    chooseIn(row->unitBox(), QStringLiteral("Dozens"));
    // A dozen holds 12 units, so the price becomes 2.50 × 12 = 30.00 while the quantity stays 2.
    // The total is then 60.00 plus 9.00 of tax.
    EXPECT_EQ(row->priceField()->text(), "30.00");
    EXPECT_EQ(row->quantityField()->text(), "2");  // still reads as the quantity: left as typed
    EXPECT_EQ(row->totalLabel()->text(), "69.00");
    EXPECT_TRUE(form->totalLabel()->text().contains(QStringLiteral("69.00")));

    row->priceField()->selectAll();
    // A letter typed over the price makes it 0, unlike the quantity, which keeps the last value it
    // could read.
    QTest::keyClicks(row->priceField(), QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(form->lines()[0]->priceUnit, 0.0);
    // Leaving the quantity field brings back the last quantity read.
    row->quantityField()->setFocus();
    row->quantityField()->clear();
    QTest::keyClicks(row->quantityField(), QStringLiteral("-"));
    row->priceField()->setFocus();
    // Leaving the field writes the number with one decimal, as it was at the start; while typing,
    // the text had been left as a plain 2.
    EXPECT_EQ(row->quantityField()->text(), "2.0");

    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(form->lines().empty());
}

// Compares an untouched form, which closes at once with false, with one that has a line and so
// asks first. The question is then answered both ways: a save that fails must keep the form open,
// and a discard must close it.
TEST_F(SaleOrderFormTest, LeavingAsksOnlyWhenSomethingChanged)
{
    auto* quiet = open();
    QSignalSpy quietClosed(quiet, &SaleOrderFormScreen::closed);
    QTest::mouseClick(quiet->discardButton(), Qt::LeftButton);
    ASSERT_EQ(quietClosed.count(), 1);
    EXPECT_FALSE(quietClosed.at(0).at(0).toBool());

    auto* form = open();
    form->addItems({pickItem(kMug, "Blue mug", 20, 0, true)});
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    ASSERT_TRUE(form->leaveQuestion());
    // Save from the question with no customer: the form stays with "Required".
    QSignalSpy failed(form, &SaleOrderFormScreen::saveFailed);
    QSignalSpy closed(form, &SaleOrderFormScreen::closed);
    QTest::mouseClick(form->leaveQuestion()->findChild<QPushButton*>(QStringLiteral("saveChanges")), Qt::LeftButton);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form->customerChooser()->requiredLabel()->isVisibleTo(form));

    // The line is still unsaved after the failed save, so leaving has to ask again.
    QTest::mouseClick(form->discardButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->leaveQuestion() != nullptr; }, 2000));
    QTest::mouseClick(form->leaveQuestion()->findChild<QPushButton*>(QStringLiteral("discardChanges")), Qt::LeftButton);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_FALSE(closed.at(0).at(0).toBool());
    // Neither the failed save nor the discard may leave an order in the table.
    EXPECT_EQ(store.countRecords(SaleOrderService::kTable), 0u);
}

TEST_F(SaleOrderFormTest, AnEmptyUnitTableOffersUnitAndKg)
{
    // Empties the three units the fixture wrote. This has to happen before open(), since the units
    // are read during the load; the form then offers two of its own, so that a line still has a
    // unit to choose.
    store.writeTable("product_uom", {});
    auto* form = open();
    form->addItems({pickItem(kMug, "Blue mug", 20, 0, true)});
    QComboBox* units = form->rows().at(0)->unitBox();
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->itemText(0), "Unit");
    EXPECT_EQ(units->itemText(1), "kg");
}

// The delivery date runs from today to kYearsAhead years on, and the order date may go back to the
// start of 2020. The limits are compared with the fixture's clock, now, so the form has to take
// today from that clock too.
TEST_F(SaleOrderFormTest, TheDatesArePickedWithinRangesThatFollowToday)
{
    auto* form = open();
    EXPECT_EQ(BidiText::withoutMarks(form->deliveryDateButton()->text()), "Not set");
    QTest::mouseClick(form->deliveryDateButton(), Qt::LeftButton);
    auto* picker = form->findChild<DatePickDialog*>(QStringLiteral("deliveryDatePicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->calendar()->minimumDate(), now.date());
    EXPECT_EQ(picker->calendar()->maximumDate(), now.date().addYears(SaleOrderFormScreen::kYearsAhead));
    // Seven days ahead is selected before the user touches the calendar, so pressing OK straight
    // away takes that date.
    EXPECT_EQ(picker->calendar()->selectedDate(), now.date().addDays(7));
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    EXPECT_EQ(form->deliveryDate(), now.date().addDays(7));
    EXPECT_EQ(BidiText::withoutMarks(form->deliveryDateButton()->text()), "09/03/2026");

    QTest::mouseClick(form->orderDateButton(), Qt::LeftButton);
    auto* order = form->findChild<DatePickDialog*>(QStringLiteral("orderDatePicker"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->calendar()->minimumDate(), QDate(2020, 1, 1));
    // Thirty days ahead lies past the delivery date of seven days ahead chosen above.
    order->calendar()->setSelectedDate(now.date().addDays(30));  // later than the delivery: accepted
    QTest::mouseClick(order->okButton(), Qt::LeftButton);
    EXPECT_EQ(form->orderDate().date(), now.date().addDays(30));
}

// A number of spaces is no number: "Required", and nothing is stored.
TEST_F(SaleOrderFormTest, ANumberOfSpacesStopsTheSave)
{
    auto* form = open();
    form->numberField()->setText(QStringLiteral("   "));
    chooseCustomer(form, QStringLiteral("mona"));
    // With a customer and a line in place, the number is the one thing left that can stop the
    // save.
    form->addItems({pickItem(kWrap, "Falafel wrap", 7.5, 10)});
    QSignalSpy failed(form, &SaleOrderFormScreen::saveFailed);
    QSignalSpy closed(form, &SaleOrderFormScreen::closed);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(form->numberError()->isVisibleTo(form));
    // Runs the event loop for 300 ms, because a save that went through would close the form only
    // later. Checking at once would pass even if a save had been started.
    EXPECT_FALSE(closed.wait(300));
    EXPECT_EQ(store.countRecords(SaleOrderService::kTable), 0u);
}

// Read again (as after a customer was made), the form keeps a number the
// user typed.
TEST_F(SaleOrderFormTest, ATypedNumberOutlastsAReload)
{
    auto* form = open();
    // On an empty table the load suggests SO/2026/001, which would show here if the reload wrote
    // over the field. Setting the text from code counts as typing for this rule, although
    // QLineEdit does not emit textEdited for it.
    form->numberField()->setText(QStringLiteral("SO/HAND/9"));
    form->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
    EXPECT_EQ(form->numberField()->text(), "SO/HAND/9");
}

TEST_F(SaleOrderFormTest, TabWalksTheHeaderTheLinesThenWhatStandsUnderThem)
{
    const QStringList head{"saveOrder",      "discardOrder", "QScrollArea", "orderNumber",  "newCustomer",
                           "customerSearch", "customerList", "orderDate",   "deliveryDate", "addProducts"};
    const QStringList line{"lineProduct", "lineQuantity", "lineUnit", "linePrice", "lineTax", "removeLine"};
    const QStringList under{"orderNotes", "paymentMethod"};
    auto* form = open();
    EXPECT_EQ(tabOrderOf(form), head + under);
    form->addItems({pickItem(kWrap, "Falafel wrap", 2.5, 100)});
    form->addItems({pickItem(kMug, "Blue mug", 20, 100)});
    ASSERT_EQ(form->rows().size(), 2u);
    // The rows may not be on screen right after they are added, so the order is read once the
    // second one is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->rows()[1]->isVisible(); }, 5000));
    EXPECT_EQ(tabOrderOf(form), head + line + line + under);
}

TEST_F(SaleOrderFormTest, TheBarReadsItsButtonsAsTheTextTableHasThem)
{
    auto* form = open();
    EXPECT_EQ(form->saveButton()->text(), "Save");
    EXPECT_EQ(form->discardButton()->text(), "DISCARD");
}

// A raised button is filled with the primary colour: its icon is drawn white
// like its words, or it does not show against the fill.
TEST_F(SaleOrderFormTest, TheRaisedButtonsDrawTheirIconsInTheColourOfTheirWords)
{
    auto* form = open();
    int raised = 0;
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        // What remains is a raised button with both an icon and words, and with no style sheet of
        // its own that could give it other colours.
        if (button->isFlat() || button->icon().isNull() || button->text().isEmpty() || !button->styleSheet().isEmpty())
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        ++raised;
        const QImage icon = button->icon().pixmap(16).toImage();
        int painted = 0;
        int light = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                // Skips pixels that are less than half opaque, such as the soft edges of the
                // drawing, since their colour says little about the icon.
                if (c.alpha() < 128) continue;
                ++painted;
                // Lightness runs from 0 to 255, so above 200 means white or close to it.
                if (c.lightness() > 200) ++light;
            }
        }
        // An icon with nothing painted would otherwise pass the next check as 0 == 0.
        ASSERT_GT(painted, 0);
        EXPECT_EQ(light, painted);
    }
    // Guards the filter above: if it let no button through, the loop would check nothing and the
    // test would still pass. A new raised button with an icon changes this count.
    EXPECT_EQ(raised, 3);  // the two dates and "Add products"
}
