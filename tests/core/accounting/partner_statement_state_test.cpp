#include "core/accounting/partner_statement_state.h"

#include "support/branch_scale.h"
#include "support/money_sums.h"

#include <gtest/gtest.h>

namespace {

using Kind = PartnerStatementState::Kind;

Json block(const char* name, double balance, Json lines = Json::array())
{
    return Json{{"partner_id", 1}, {"partner_name", name}, {"balance", balance}, {"lines", std::move(lines)}};
}

Json line(const char* entry, const char* label, const char* account)
{
    return Json{{"entry_name", entry}, {"label", label}, {"account_code", account}, {"debit", 0}, {"credit", 0}};
}

Partner partner(long long id, const char* reportLanguage)
{
    Partner p;
    p.id = id;
    p.name = QStringLiteral("P");
    p.reportLanguage = QString::fromLatin1(reportLanguage);
    return p;
}

QStringList names(const std::vector<Json>& blocks)
{
    QStringList out;
    for (const Json& b : blocks) out << PartnerStatementState::text(b, "partner_name");
    return out;
}

}  // namespace

// The ledger is asked from the start day's first moment to the end day's
// last, for the selected partner, over the statement's own partners.
TEST(PartnerStatementState, TheRequestCoversWholeDaysAndTheSelectedPartner)
{
    PartnerStatementState customers(Kind::Customers);
    PartnerStatementState::Request all = customers.request();
    EXPECT_FALSE(all.from);
    EXPECT_FALSE(all.to);
    EXPECT_FALSE(all.partnerId);
    EXPECT_EQ(all.group, PartnerListing::Group::Customers);

    customers.setStart(QDate(2026, 4, 12));
    customers.setEnd(QDate(2026, 4, 12));
    customers.select(partner(7, "en"));
    const PartnerStatementState::Request one = customers.request();
    EXPECT_EQ(one.from, QDateTime(QDate(2026, 4, 12), QTime(0, 0)));
    EXPECT_EQ(one.to, QDateTime(QDate(2026, 4, 12), QTime(23, 59, 59, 999)));
    EXPECT_EQ(one.partnerId, 7);
    customers.select(std::nullopt);
    EXPECT_FALSE(customers.request().partnerId);

    EXPECT_EQ(PartnerStatementState(Kind::Suppliers).request().group, PartnerListing::Group::SuppliersAndContractors);
}

// A search keeps or drops whole blocks, found in any case by the partner's
// name or a line's entry, label or account code.
TEST(PartnerStatementState, ASearchKeepsTheBlocksItFinds)
{
    PartnerStatementState state(Kind::Customers);
    state.setBlocks({block("Amal", 70, Json::array({line("INV/1", "Order 1", "1100")})),
                     block("Badr", 50, Json::array({line("INV/2", "Receipt from Badr", "1200")})), block("Dina", -5)});
    const struct {
        const char* search;
        QStringList kept;
        double total;
    } cases[] = {
        {"", {"Amal", "Badr", "Dina"}, 115},
        {"AMAL", {"Amal"}, 70},
        {"inv/2", {"Badr"}, 50},
        {"receipt", {"Badr"}, 50},
        {"1100", {"Amal"}, 70},
        {"none", {}, 0},
        {"a", {"Amal", "Badr", "Dina"}, 115},
    };
    for (const auto& c : cases) {
        state.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(names(state.shownBlocks()), c.kept) << c.search;
        EXPECT_DOUBLE_EQ(state.total(), c.total) << c.search;
    }
}

// The suppliers' total is the sum of their balances as a positive figure.
TEST(PartnerStatementState, TheSuppliersTotalIsTheirDuesAsAPositiveFigure)
{
    PartnerStatementState suppliers(Kind::Suppliers);
    suppliers.setBlocks({block("Cairo Mills", -80), block("Rider", -20), block("Dina", -5)});
    EXPECT_DOUBLE_EQ(suppliers.total(), 105);
    suppliers.setSearch(QStringLiteral("rider"));
    EXPECT_DOUBLE_EQ(suppliers.total(), 20);
}

// The total adds the balances in units of the currency, the suppliers' dues
// as a positive figure.
TEST(PartnerStatementState, TheTotalIsCountedInUnitsOfTheCurrency)
{
    for (const MoneySum& c : moneySums()) {
        const BranchScale scale(c.decimals);
        for (const Kind kind : {Kind::Customers, Kind::Suppliers}) {
            PartnerStatementState state(kind);
            std::vector<Json> blocks;
            for (const double balance : c.amounts)
                blocks.push_back(block("P", kind == Kind::Suppliers ? -balance : balance));
            state.setBlocks(blocks);
            EXPECT_EQ(state.total(), c.sum) << c.sum << " at " << c.decimals;
        }
    }
}

// A statement is exported in the selected partner's report language when
// the documents know it, else in the interface's.
TEST(PartnerStatementState, TheExportLanguageIsThePartnersOrTheInterfaces)
{
    const struct {
        const char* partnerLanguage;  // null: no partner selected
        bool interfaceArabic;
        const char* expected;
    } cases[] = {{nullptr, false, "en"}, {nullptr, true, "ar"}, {"ar", false, "ar"},
                 {"en", true, "en"},     {"fr", false, "en"},   {"fr", true, "ar"}};
    for (const auto& c : cases) {
        PartnerStatementState state(Kind::Customers);
        if (c.partnerLanguage) state.select(partner(1, c.partnerLanguage));
        EXPECT_EQ(state.exportLanguage(c.interfaceArabic), QString::fromLatin1(c.expected))
            << (c.partnerLanguage ? c.partnerLanguage : "none") << c.interfaceArabic;
    }
}

TEST(PartnerStatementState, FieldsReadAsTextOrNumber)
{
    const Json map{{"name", "Amal"}, {"code", 1100}, {"rate", 2.5}, {"none", nullptr}};
    EXPECT_EQ(PartnerStatementState::text(map, "name"), "Amal");
    EXPECT_EQ(PartnerStatementState::text(map, "code"), "1100");
    EXPECT_EQ(PartnerStatementState::text(map, "rate"), "2.5");
    EXPECT_EQ(PartnerStatementState::text(map, "none"), "");
    EXPECT_EQ(PartnerStatementState::text(map, "missing"), "");
    EXPECT_DOUBLE_EQ(PartnerStatementState::number(map, "rate"), 2.5);
    EXPECT_DOUBLE_EQ(PartnerStatementState::number(map, "name"), 0);
}
