/*
 * Checks how payment methods are listed for a till, saved, edited and deleted, and when a change
 * is refused. The tests write raw rows into the payment_methods table, call the service and read
 * the table again, so they pin the stored form as well as the returned values. The set of tendered
 * names reaches the service through a callback, which lets a test open or lift the lock on a
 * method between calls.
 */
#include "core/payments/payment_method_service.h"
#include "payments_fixture.h"

#include <QSet>

namespace {

// A null configIds leaves the key out altogether, which is a different row from one holding an
// empty list; the listing test uses both.
Json storedMethodRow(long long id, const char* name, Json configIds = nullptr, int active = 1)
{
    Json row{{"id", id}, {"name", name}, {"type", "cash"}, {"is_active", active}, {"requires_customer", 0}};
    if (!configIds.is_null()) row["config_ids"] = configIds;
    return row;
}

// Keeps the order of the list, so comparing names also checks the sorting.
QStringList listedNames(const std::vector<PaymentMethod>& methods)
{
    QStringList names;
    for (const auto& m : methods) names << m.name;
    return names;
}

}  // namespace

class PaymentMethodServiceTest : public PaymentsFixture {
protected:
    // The callback captures this and returns the set as it stands at the time of the call, so
    // assigning to it after construction takes effect.
    QSet<QString> tendered;
    PaymentMethodService methods{store, accounting, [this] { return tendered; }};
};

TEST_F(PaymentMethodServiceTest, OnAConfigurationOnlyTheRowsItOffersAreListedInactiveOnesToo)
{
    // Till 7 gets Both and Zed by their lists, the real 7.0 counting as 7, and also Everywhere
    // with an empty list and bank with none; Other lists 3 alone and drops out. The inactive bank
    // stays in. Names sort with capitals first, hence Zed before bank. Without a till nothing is
    // filtered.
    store.writeTable("payment_methods",
                     {storedMethodRow(1, "Both", Json::array({3, 7})), storedMethodRow(2, "Other", Json::array({3})),
                      storedMethodRow(3, "Everywhere", Json::array()), storedMethodRow(4, "bank", nullptr, 0),
                      storedMethodRow(5, "Zed", Json::array({7.0}))});
    EXPECT_EQ(listedNames(methods.methodsOnThisTill(7)), (QStringList{"Both", "Everywhere", "Zed", "bank"}));
    EXPECT_EQ(listedNames(methods.methodsOnThisTill(std::nullopt)),
              (QStringList{"Both", "Everywhere", "Other", "Zed", "bank"}));
}

TEST_F(PaymentMethodServiceTest, ANewMethodGetsTheNextAccountOfItsTypeAndTheNextId)
{
    // Cash codes 10101 and 10102 are taken, so the new account gets 10103. The method table is
    // empty, so its first id is 1.
    store.writeTable("account_account", {Account::made("10101", "Cash", "cash").toMap(),
                                         Account::made("10102", "Till Two", "cash").toMap()});
    const auto saved = methods.saveMethod(std::nullopt, QStringLiteral("  Cash 2 "), QStringLiteral("cash"), true);
    ASSERT_TRUE(saved.account);
    EXPECT_EQ(saved.account->code, QStringLiteral("10103"));
    const auto rows = store.readTable("payment_methods");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], 1);
    EXPECT_EQ(rows[0]["name"], "Cash 2");
    EXPECT_EQ(rows[0]["account_code"], "10103");
    EXPECT_EQ(rows[0]["account_name"], "Cash 2");

    const auto onAccount =
        methods.saveMethod(std::nullopt, QStringLiteral("Tab"), QStringLiteral("customer_account"), true);
    // A customer_account method gets no ledger account, and the service sets requires_customer by
    // itself.
    EXPECT_FALSE(onAccount.account);
    const Json tab = store.readTable("payment_methods").at(1);
    EXPECT_EQ(tab["id"], 2);
    EXPECT_TRUE(tab["account_code"].is_null());
    EXPECT_EQ(tab["requires_customer"], 1);
}

// The type moves from card to bank, but account 10201 stays: an edit does not allocate a new
// account. The row is written anew from the record, so config_ids, which the record does not
// carry, is gone afterwards. No name is tendered here, so the change of type is allowed.
TEST_F(PaymentMethodServiceTest, EditingKeepsIdCreationAndAccountAndReplacesTheRow)
{
    Json pulled = storedMethodRow(4, "Card", Json::array({7}));
    pulled["type"] = "card";
    pulled["account_code"] = "10201";
    pulled["account_name"] = "Card";
    pulled["created_at"] = "2024-01-02T03:04:05.000";
    store.writeTable("payment_methods", {pulled});
    const PaymentMethod edited = PaymentMethod::fromMap(pulled);
    (void)methods.saveMethod(edited, QStringLiteral("Card"), QStringLiteral("bank"), false);
    const Json row = store.readTable("payment_methods").at(0);
    EXPECT_EQ(row["id"], 4);
    EXPECT_EQ(row["type"], "bank");
    EXPECT_EQ(row["is_active"], 0);
    EXPECT_EQ(row["account_code"], "10201");
    EXPECT_EQ(row["created_at"], "2024-01-02T03:04:05.000");
    EXPECT_EQ(row["updated_at"], Time::toLocalIso(now).toStdString());
    EXPECT_FALSE(row.contains("config_ids"));
}

// The name is trimmed before the check, so three spaces count as blank, and nothing is written.
TEST_F(PaymentMethodServiceTest, ABlankNameIsRefused)
{
    EXPECT_THROW(methods.saveMethod(std::nullopt, QStringLiteral("   "), QStringLiteral("cash"), true), PosError);
    EXPECT_TRUE(store.readTable("payment_methods").empty());
}

// The open shift's expected cash finds its cash tenders by the method's
// name: while they name it, the method keeps its name, its type and its row.
TEST_F(PaymentMethodServiceTest, AMethodTheOpenShiftTendersIsNeitherDeletedRenamedNorRetyped)
{
    store.writeTable("payment_methods", {storedMethodRow(1, "Cash")});
    const PaymentMethod cash = PaymentMethod::fromMap(store.readTable("payment_methods").at(0));
    // Tendered names are held in lower case, and the stored "Cash" still matches. For the same
    // reason "CASH" is no rename: both come to "cash".
    tendered = {QStringLiteral("cash")};

    struct Case {
        const char* what;
        std::function<void()> change;
        bool refused;
    };
    const std::vector<Case> cases{
        {"delete", [&] { methods.deleteMethod(cash); }, true},
        {"rename", [&] { methods.saveMethod(cash, QStringLiteral("Cash drawer"), QStringLiteral("cash"), true); },
         true},
        {"retype", [&] { methods.saveMethod(cash, QStringLiteral("Cash"), QStringLiteral("other"), true); }, true},
        {"switch off", [&] { methods.saveMethod(cash, QStringLiteral("Cash"), QStringLiteral("cash"), false); }, false},
        {"letter case", [&] { methods.saveMethod(cash, QStringLiteral("CASH"), QStringLiteral("cash"), true); }, false},
    };
    for (const Case& c : cases) {
        // The accepted changes rewrite the row, so each case starts again from the original.
        store.writeTable("payment_methods", {storedMethodRow(1, "Cash")});
        if (c.refused) {
            EXPECT_THROW(c.change(), PosError) << c.what;
            // A refusal must come before the write: the table has to equal the original row, not
            // merely raise the error.
            EXPECT_EQ(store.readTable("payment_methods"), std::vector<Json>{storedMethodRow(1, "Cash")}) << c.what;
        } else {
            EXPECT_NO_THROW(c.change()) << c.what;
        }
    }
    // With nothing tendered, the delete refused above goes through, so the lock depends on the set
    // and not on the method itself.
    tendered.clear();
    EXPECT_NO_THROW(methods.deleteMethod(cash));
    EXPECT_TRUE(store.readTable("payment_methods").empty());
}
