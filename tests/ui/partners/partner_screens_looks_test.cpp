/*
 * Each test seeds its own rows, pushes a screen onto the fixture's navigator, waits for the
 * screen's signal or for the exposed window, and saves a picture whose name ends in the suffix of
 * the look. The checks cover little more than that the screen got as far as being drawn, so a
 * changed layout shows in the pictures and not as a failed test. Language and theme are applied in
 * the base SetUp before a screen is built, and the sample names follow the same language through
 * named().
 */
#include "core/accounting/journal_entry_service.h"
#include "partner_screens_fixture.h"
#include "support/screenshots.h"
#include "ui/partners/partner_details_screen.h"
#include "ui/partners/partner_list_screen.h"
#include "ui/partners/partner_statement_screen.h"
#include "ui/partners/supplier_form_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QStandardItemModel>
#include <QTreeView>

// Renders the partner lists, the details, the supplier form and the
// statements in English and Arabic, light and dark. The pictures are written
// when VAXEL_SCREENSHOTS names a folder.
namespace {

class PartnerScreensLooks : public PartnerLooksFixture {
protected:
    // The parameter is a plain C string, so it is wrapped in std::string; a bare == would compare
    // two addresses, not the letters.
    bool arabic() const { return std::string(GetParam().language) == "ar"; }
    QString named(const char* english, const char* arabicName) const
    {
        // The Arabic literals are UTF-8 bytes. Reading them as Latin-1 would turn each byte into a
        // character of its own.
        return arabic() ? QString::fromUtf8(arabicName) : QString::fromUtf8(english);
    }
    // Mona carries both flags, Omar is a customer with is_active 0, and Nile Mills is a supplier
    // only. Omar has no email and Nile Mills no phone, so the rows are drawn with different parts
    // missing.
    void addPartners()
    {
        addPartner({{"id", 1},
                    {"name", named("Mona Adel", "منى عادل").toStdString()},
                    {"phone", "0100 555 1234"},
                    {"email", "mona@example.com"},
                    {"is_customer", 1},
                    {"is_supplier", 1}});
        addPartner({{"id", 2},
                    {"name", named("Omar Farouk", "عمر فاروق").toStdString()},
                    {"phone", "0122 000 9988"},
                    {"is_customer", 1},
                    {"is_active", 0}});
        addPartner({{"id", 3},
                    {"name", named("Nile Mills", "مطاحن النيل").toStdString()},
                    {"email", "sales@nilemills.example"},
                    {"is_customer", 0},
                    {"is_supplier", 1}});
    }
    // Handles the events already queued, such as posted layout and paint requests, so that the
    // picture shows the final state. It does not wait for work that finishes later; the signals do
    // that.
    void settle() { QApplication::processEvents(); }
};

TEST_P(PartnerScreensLooks, Lists)
{
    addPartners();
    openFramed(new PartnerListScreen(PartnerListScreen::Kind::Customers, partnerServices()),
               &PartnerListScreen::loaded);
    settle();
    saveScreenshot(navigator, QStringLiteral("customers_list") + suffix);
    openFramed(new PartnerListScreen(PartnerListScreen::Kind::Suppliers, partnerServices()), &PartnerListScreen::loaded,
               QStringLiteral("purchases_app"));
    saveScreenshot(navigator, QStringLiteral("suppliers_list") + suffix);
    // A third screen goes on top of the other two. The pages stay on the navigator until TearDown
    // deletes them.
    auto* empty = openFramed(new PartnerListScreen(PartnerListScreen::Kind::Suppliers, partnerServices()),
                             &PartnerListScreen::loaded, QStringLiteral("purchases_app"));
    // No seeded name, phone or email holds "zz", so the list ends up empty. The picture has to
    // wait for listChanged, or it could still show the full list.
    ASSERT_TRUE(
        waitFor(empty, &PartnerListScreen::listChanged, [&] { empty->searchField()->setText(QStringLiteral("zz")); }));
    settle();
    saveScreenshot(navigator, QStringLiteral("suppliers_list_none_found") + suffix);
}

TEST_P(PartnerScreensLooks, Details)
{
    // The symbol is set before the screen is built from the services that carry this format.
    graph.currencyFormat.setSymbol(arabic() ? QStringLiteral("ج.م") : QStringLiteral("EGP"));
    store.appendRecords("pos_orders", {Json{{"id", 1},
                                            {"partner_id", 1},
                                            {"state", "paid"},
                                            {"amount_total", 1250.75},
                                            {"date_order", "2026-04-19T18:20:00.000"}}});
    // Mona is built in memory and not stored in this test. Her id 1 is what ties her to the order
    // above, whose partner_id is 1.
    Partner mona(1, named("Mona Adel", "منى عادل"));
    mona.phone = QStringLiteral("0100 555 1234");
    mona.email = QStringLiteral("mona@example.com");
    mona.address = named("12 Nile Corniche", "١٢ كورنيش النيل");
    mona.city = named("Cairo", "القاهرة");
    mona.taxId = QStringLiteral("300-123-456");
    mona.notes = named("Prefers delivery after 5 pm", "يفضل التوصيل بعد الخامسة");
    mona.isActive = false;
    openFramed(new PartnerDetailsScreen(PartnerDetailsScreen::Kind::Customer, mona, partnerServices()),
               &PartnerDetailsScreen::ordersLoaded);
    settle();
    saveScreenshot(navigator, QStringLiteral("customer_details") + suffix);
}

TEST_P(PartnerScreensLooks, SupplierForm)
{
    Partner rider(4, named("Fast Riders", "الدراجات السريعة"));
    rider.isSupplier = true;
    rider.isContractor = true;
    rider.identityNumber = QStringLiteral("29001011234567");
    rider.motorcycleNumber = QStringLiteral("1234 ABC");
    PartnerStore partners(store);
    auto* form = new SupplierFormScreen(rider, partners, graph.cloudOperations, graph.signedInUser);
    // The page is pushed by hand because openFramed needs a loading signal to wait for. Here the
    // exposed window is enough.
    navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Edit Supplier"); },
                                    QStringLiteral("purchases_app"), form, frameServices()));
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    // The inner widget is found by its object name and saved by itself instead of the window. If
    // the name changes in the form, the check below fails.
    auto* whole = form->findChild<QWidget*>(QStringLiteral("supplierForm"));
    ASSERT_NE(whole, nullptr);
    settle();
    saveScreenshot(*whole, QStringLiteral("supplier_form_whole") + suffix);
}

TEST_P(PartnerScreensLooks, Statements)
{
    addPartners();
    graph.accounting.initDefaultData();
    // Posts an invoice with one line. Quantity is 1 and the unit price equals the subtotal and the
    // total, so the figures agree: 1250.75 gives a line of 1250.75. The type decides the side,
    // out_invoice for a customer and in_invoice for a supplier.
    const auto post = [&](long long id, const QString& name, const char* type, double total, int day) {
        graph.journalEntries.createInvoiceEntry(QDateTime(QDate(2026, 4, day), QTime(10, 0)), QString::fromLatin1(type),
                                                {Json{{"product_id", 1},
                                                      {"name", "Item"},
                                                      {"quantity", 1},
                                                      {"price_unit", total},
                                                      {"price_subtotal", total}}},
                                                id, name, total, 0, QStringLiteral("Order"));
    };
    post(1, named("Mona Adel", "منى عادل"), "out_invoice", 1250.75, 10);
    post(2, named("Omar Farouk", "عمر فاروق"), "out_invoice", 300, 11);
    post(3, named("Nile Mills", "مطاحن النيل"), "in_invoice", 4200, 12);
    // The export button is hidden while no handler is registered. A handler that does nothing
    // brings it into the pictures, and it has to be there before the screens open.
    PartnerStatementScreen::registerPdfExport([](QWidget*, const std::vector<Json>&, const std::optional<QDate>&,
                                                 const std::optional<QDate>&, const QString&, const QString&) {});
    auto* customers = openFramed(new PartnerStatementScreen(PartnerStatementScreen::Kind::Customers, partnerServices()),
                                 &PartnerStatementScreen::reportLoaded, QStringLiteral("accounting_app"));
    // A new start date loads the report again, so this waits for a second reportLoaded. The
    // entries date from 10 to 12 April and all stay in range.
    ASSERT_TRUE(
        waitFor(customers, &PartnerStatementScreen::reportLoaded, [&] { customers->setStartDate(QDate(2026, 4, 1)); }));
    customers->tree()->expand(customers->model()->index(0, 0));
    settle();
    saveScreenshot(navigator, QStringLiteral("customer_statement") + suffix);
    auto* suppliers = openFramed(new PartnerStatementScreen(PartnerStatementScreen::Kind::Suppliers, partnerServices()),
                                 &PartnerStatementScreen::reportLoaded, QStringLiteral("accounting_app"));
    suppliers->tree()->expandAll();
    settle();
    saveScreenshot(navigator, QStringLiteral("supplier_statement") + suffix);
    // The handler belongs to the class and not to one screen, so it would otherwise stay
    // registered for later tests in the same process.
    PartnerStatementScreen::registerPdfExport({});
}

// Runs each test once per look. The entry "ar" with dark set to true gets the test name suffix
// ar_dark.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, PartnerScreensLooks, kPartnerLooks, PartnerLooksFixture::lookName);

}  // namespace
