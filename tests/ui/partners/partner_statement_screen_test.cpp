/*
 * Checks the customer and supplier statements against a ledger posted through the journal entry
 * service, so each expected figure follows from the seven entries made in SetUp. A test opens a
 * screen, changes its dates, partner or search text, and reads the blocks, the tree and the total.
 * Date and partner changes load the report again and go through reload(), which waits for it; a
 * search works on the loaded blocks and is checked at once. The PDF export handler is shared by
 * all screens of the class, so TearDown clears it.
 */
#include "ui/partners/partner_statement_screen.h"
#include "core/accounting/journal_entry_service.h"
#include "partner_screens_fixture.h"
#include "ui/partners/partner_look.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// Days are in April 2026, the month of the fixture's fixed clock: at(12, 16, 30) is 12 April at
// 16:30.
QDateTime at(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 4, day), QTime(hour, minute)); }

// The statements over a real ledger: customers Amal (1) and Badr (2), the
// supplier Cairo Mills (3), the contractor Rider (4) and Dina (5), who is
// both customer and supplier; posted sales, a receipt and bills.
class PartnerStatementScreenTest : public PartnerScreensFixture {
protected:
    using Kind = PartnerStatementScreen::Kind;

    void SetUp() override
    {
        // The base comes first: it initializes the store and signs the administrator in, and the
        // lines below write into that store.
        PartnerScreensFixture::SetUp();
        graph.accounting.initDefaultData();
        // The report languages serve the export test: "ar" is one it expects to be used, "fr" one
        // it expects to be passed over. Dina below has none.
        addPartner({{"id", 1}, {"name", "Amal"}, {"is_customer", 1}, {"report_language", "ar"}});
        addPartner({{"id", 2}, {"name", "Badr"}, {"is_customer", 1}, {"is_active", 0}, {"report_language", "fr"}});
        addPartner({{"id", 3}, {"name", "Cairo Mills"}, {"is_customer", 0}, {"is_supplier", 1}});
        addPartner({{"id", 4}, {"name", "Rider"}, {"is_customer", 0}, {"is_contractor", 1}});
        addPartner({{"id", 5}, {"name", "Dina"}, {"is_customer", 1}, {"is_supplier", 1}});
        sale(at(10, 9), 1, "Amal", 100, "Order 1");
        // The receipt takes 30 off Amal's 100 and leaves 70. Its time of 16:30 matters to the date
        // range test, which ends on this very day.
        graph.journalEntries.createPaymentEntry(QStringLiteral("Cash from Amal"), 1, QStringLiteral("Amal"),
                                                QStringLiteral("customer"), QStringLiteral("Cash"), 30,
                                                QStringLiteral("RCV/00001"), QStringLiteral("inbound"),
                                                QStringLiteral("posted"), {at(12, 16, 30), {}, {}});
        sale(at(11, 10), 2, "Badr", 50, "Order 2");
        bill(at(11, 12), 3, "Cairo Mills", 80, "BILL/1");
        bill(at(13, 8), 4, "Rider", 20, "BILL/2");
        // Dina gets a sale of 10 and a bill of 15. The two net to -5, and her block counts in both
        // statements.
        sale(at(14, 9), 5, "Dina", 10, "Order 3");
        bill(at(14, 10), 5, "Dina", 15, "BILL/3");
    }
    void TearDown() override
    {
        // The export test registers a lambda that refers to a local variable. Clearing it here
        // also works when a test ends early on a failed ASSERT, so no later test can call into a
        // variable that is gone.
        PartnerStatementScreen::registerPdfExport({});
        PartnerScreensFixture::TearDown();
    }

    // A sale raises the partner's balance by its total. The single line has quantity 1, so unit
    // price, subtotal and total are the same number.
    void sale(const QDateTime& date, long long id, const char* name, double total, const char* ref)
    {
        graph.journalEntries.createInvoiceEntry(date, QStringLiteral("out_invoice"),
                                                {Json{{"product_id", 1},
                                                      {"name", "Item"},
                                                      {"quantity", 1},
                                                      {"price_unit", total},
                                                      {"price_subtotal", total}}},
                                                id, QString::fromUtf8(name), total, 0, QString::fromUtf8(ref));
    }
    // The counterpart of sale(): an in_invoice lowers the balance, so a bill of 80 shows as -80.
    void bill(const QDateTime& date, long long id, const char* name, double total, const char* ref)
    {
        graph.journalEntries.createInvoiceEntry(date, QStringLiteral("in_invoice"),
                                                {Json{{"product_id", 1},
                                                      {"name", "Goods"},
                                                      {"quantity", 1},
                                                      {"price_unit", total},
                                                      {"price_subtotal", total}}},
                                                id, QString::fromUtf8(name), total, 0, QString::fromUtf8(ref));
    }
    // Returns after the first reportLoaded, so a test can read the blocks straight away.
    PartnerStatementScreen* open(Kind kind)
    {
        return openFramed(new PartnerStatementScreen(kind, partnerServices()), &PartnerStatementScreen::reportLoaded,
                          QStringLiteral("accounting_app"));
    }
    // Keeps the order of the blocks, so the comparisons in the tests check the order as well as
    // the names.
    static QStringList names(const std::vector<Json>& blocks)
    {
        QStringList out;
        for (const Json& b : blocks) out << QString::fromStdString(b["partner_name"].get<std::string>());
        return out;
    }
    // Reads the names from the tree and skips hidden rows. The result is right whether a search
    // takes rows out of the model or just hides them.
    static QStringList visibleNames(const PartnerStatementScreen* screen)
    {
        QStringList out;
        for (int row = 0; row < screen->model()->rowCount(); ++row)
            if (!screen->tree()->isRowHidden(row, QModelIndex())) out << screen->model()->item(row)->text();
        return out;
    }
    // The change must lead to a new load; if it does not, this waits five seconds and returns
    // false.
    static bool reload(PartnerStatementScreen* screen, const std::function<void()>& change)
    {
        return waitFor(screen, &PartnerStatementScreen::reportLoaded, change);
    }
};

TEST_F(PartnerStatementScreenTest, TheCustomerStatementHasTheBlocksOfCustomersOnlyAndTheirTotal)
{
    PartnerStatementScreen* screen = open(Kind::Customers);
    EXPECT_EQ(names(screen->blocks()), (QStringList{"Amal", "Badr", "Dina"}));  // inactive Badr too
    // Amal has 100 - 30 = 70, Badr 50 and Dina 10 - 15 = -5, together 115. Dina's bill counts here
    // too, although this is the customer statement.
    EXPECT_DOUBLE_EQ(screen->total(), 70 + 50 + (10 - 15));
    EXPECT_EQ(plain(screen->totalLabel()->text()), "115.00");
    // Amal's block holds its sale and the receipt, oldest first.
    QStandardItem* amal = screen->model()->item(0);
    ASSERT_EQ(amal->rowCount(), 2);
    // Column 5 of a block's row holds its balance, here 100 - 30.
    EXPECT_EQ(plain(screen->model()->item(0, 5)->text()), "70.00");
    EXPECT_EQ(amal->child(0, 0)->text(), "10/04/2026");
    // The statement words the line itself: the payment was posted with the text "Cash from Amal".
    EXPECT_EQ(amal->child(1, 3)->text(), "Receipt from Amal");
    EXPECT_FALSE(screen->tree()->isExpanded(screen->model()->index(0, 0)));  // collapsed at first
}

// A search keeps or drops whole blocks and never reloads the ledger.
TEST_F(PartnerStatementScreenTest, ASearchKeepsWholeBlocks)
{
    PartnerStatementScreen* screen = open(Kind::Customers);
    // The search ignores case and looks into the lines as well as the names: "RECEIPT FROM" is
    // found in a line of Amal's block, "bad" in the name Badr. An empty text brings all blocks
    // back.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"RECEIPT FROM", {"Amal"}},     {"bad", {"Badr"}}, {"2200", {}}, {"1100", {"Amal", "Badr", "Dina"}},
        {"", {"Amal", "Badr", "Dina"}},
    };
    for (const auto& c : cases) {
        screen->searchField()->setText(QString::fromUtf8(c.text));
        // Nothing waits between setText and these checks, so the search has to finish within the
        // call and must not start a load.
        EXPECT_FALSE(screen->isLoading());
        EXPECT_EQ(visibleNames(screen), c.expected) << c.text;
        EXPECT_EQ(names(screen->shownBlocks()), c.expected) << c.text;
        EXPECT_EQ(screen->showsNoData(), c.expected.isEmpty()) << c.text;
    }
    // Just one of Amal's two lines holds this text.
    screen->searchField()->setText(QStringLiteral("receipt from"));
    EXPECT_EQ(screen->model()->item(0)->rowCount(), 2);  // the block keeps all its lines
}

// The end date covers its whole day; a start after the end leaves nothing.
TEST_F(PartnerStatementScreenTest, TheDateRangeIncludesTheWholeEndDay)
{
    PartnerStatementScreen* screen = open(Kind::Customers);
    // Each date change starts its own load and is waited for by itself. With one wait for both,
    // the report read afterwards could be that of the first change.
    ASSERT_TRUE(reload(screen, [&] { screen->setStartDate(QDate(2026, 4, 12)); }));
    ASSERT_TRUE(reload(screen, [&] { screen->setEndDate(QDate(2026, 4, 12)); }));
    EXPECT_EQ(plain(screen->endDateButton()->text()), "12/04/2026");
    ASSERT_EQ(names(screen->blocks()), QStringList{"Amal"});  // the receipt at 16:30
    // Amal's sale of 10 April lies before the range and is not carried in as an opening balance,
    // so the total is -30 and not 70.
    EXPECT_DOUBLE_EQ(screen->total(), -30);
    // The start is now 13 April and the end still the 12th. The load runs and reports back even
    // for this empty range.
    ASSERT_TRUE(reload(screen, [&] { screen->setStartDate(QDate(2026, 4, 13)); }));
    EXPECT_TRUE(screen->blocks().empty());
    EXPECT_TRUE(screen->showsNoData());
}

TEST_F(PartnerStatementScreenTest, TheSupplierStatementTakesSuppliersAndContractorsAndShowsItsDuesPositive)
{
    PartnerStatementScreen* screen = open(Kind::Suppliers);
    // Rider is listed for is_contractor alone, since his row has no supplier flag. The order is
    // not alphabetical: it follows the first entries, of 11, 13 and 14 April.
    EXPECT_EQ(names(screen->blocks()), (QStringList{"Cairo Mills", "Rider", "Dina"}));
    // The balances are -80, -20 and 10 - 15 = -5. Only the grand total drops its sign; the row
    // checked below keeps its minus and is drawn in red.
    EXPECT_DOUBLE_EQ(screen->total(), 80 + 20 + 5);  // the absolute value of -105
    EXPECT_EQ(plain(screen->totalLabel()->text()), "105.00");
    QStandardItem* balance = screen->model()->item(0, 5);
    EXPECT_EQ(plain(balance->text()), "-80.00");
    EXPECT_EQ(balance->foreground().color(), PartnerLook::red());
}

TEST_F(PartnerStatementScreenTest, ThePartnerFilterIsSearchedAndLimitsTheLedgerToOnePartner)
{
    PartnerStatementScreen* screen = open(Kind::Suppliers);
    QSignalSpy found(screen, &PartnerStatementScreen::partnersFound);
    // Sent as key presses, as a user types. On a line edit, setText would not emit textEdited.
    QTest::keyClicks(screen->partnerFilter(), QStringLiteral("ri"));
    ASSERT_TRUE(found.count() > 0 || found.wait(5000));
    QAbstractItemModel* offers = screen->partnerCompleter()->model();
    // "ri" fits one supplier name, Rider, and the entry for all suppliers stands above the
    // matches, which makes two rows.
    ASSERT_EQ(offers->rowCount(), 2);
    EXPECT_EQ(offers->index(0, 0).data().toString(), "All Suppliers");
    EXPECT_EQ(offers->index(1, 0).data().toString(), "Rider");
    // Emits the completer's signal by hand in place of a click in its popup. The index argument
    // selects the overload that takes a model index and not the one that takes text.
    ASSERT_TRUE(reload(screen, [&] { Q_EMIT screen->partnerCompleter()->activated(offers->index(1, 0)); }));
    EXPECT_EQ(names(screen->blocks()), QStringList{"Rider"});
    // An empty choice lifts the filter, and the three suppliers are back.
    ASSERT_TRUE(reload(screen, [&] { screen->selectPartner(std::nullopt); }));
    EXPECT_EQ(screen->blocks().size(), 3u);
}

// Export PDF: what is shown, in the chosen partner's report language when
// it is one the documents know, else in the interface's.
TEST_F(PartnerStatementScreenTest, TheExportTakesTheShownBlocksInTheRightLanguage)
{
    struct Export {
        QStringList blocks;
        QString language, title;
        std::optional<QDate> end;
    };
    std::vector<Export> exports;
    // The handler notes what it is given, so the test can look at each export without writing a
    // document. It is registered before the screen opens, because the export button depends on it.
    PartnerStatementScreen::registerPdfExport([&](QWidget*, const std::vector<Json>& blocks,
                                                  const std::optional<QDate>&, const std::optional<QDate>& end,
                                                  const QString& language, const QString& title) {
        exports.push_back({names(blocks), language, title, end});
    });
    PartnerStatementScreen* screen = open(Kind::Customers);
    ASSERT_FALSE(screen->exportButton()->isHidden());
    screen->searchField()->setText(QStringLiteral("dina"));
    screen->exportButton()->click();
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].blocks, QStringList{"Dina"});
    EXPECT_EQ(exports[0].language, "en");
    EXPECT_EQ(exports[0].title, "Customer Statement");
    // The search must go before the next exports: with "dina" still in the field, Amal's and
    // Badr's blocks would be filtered out.
    screen->searchField()->clear();

    // Amal's "ar" wins over an English interface. Badr's "fr" is not accepted, so he follows the
    // interface both times. Dina's row has no report language and still gives "en" under an Arabic
    // interface, so a missing value counts as English and not as no choice.
    const struct {
        long long partner;
        const char* interfaceLanguage;
        const char* expected;
    } cases[] = {{1, "en", "ar"}, {2, "en", "en"}, {2, "ar", "ar"}, {5, "ar", "en"}};
    for (const auto& c : cases) {
        scope.setLocale(QLocale(QString::fromLatin1(c.interfaceLanguage)));
        // The result of find() is used without a check, which holds because SetUp stored all three
        // partners.
        ASSERT_TRUE(reload(screen, [&] { screen->selectPartner(*PartnerStore(store).find(c.partner)); }));
        screen->exportButton()->click();
        EXPECT_EQ(exports.back().language, QString::fromLatin1(c.expected)) << c.partner << c.interfaceLanguage;
    }
    // With no partner chosen, the interface language decides, and all three blocks go out.
    scope.setLocale(QLocale(QStringLiteral("ar")));
    ASSERT_TRUE(reload(screen, [&] { screen->selectPartner(std::nullopt); }));
    screen->exportButton()->click();
    EXPECT_EQ(exports.back().language, "ar");
    EXPECT_EQ(exports.back().blocks.size(), 3);
}

TEST_F(PartnerStatementScreenTest, WithoutTheDocumentsExportIsNotOffered)
{
    PartnerStatementScreen* screen = open(Kind::Customers);
    // This relies on no handler being left over from an earlier test, which TearDown takes care
    // of. isHidden() reads the button's own flag, so the state of its parents does not matter.
    EXPECT_TRUE(screen->exportButton()->isHidden());
}

}  // namespace
