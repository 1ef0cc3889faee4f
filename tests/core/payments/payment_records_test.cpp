/*
 * Pins how payments, payment methods and reconciliations are read from stored rows with fromMap
 * and written back with toMap. The records differ in strictness: a value of the wrong kind may
 * turn into text, fall back to a default or raise FormatError, depending on the field and the
 * record. Dates that are missing may become the current time, so the clock is fixed for each test
 * and those values can be compared exactly. Round trips at the end of several tests show that
 * writing loses nothing of what was read.
 */
#include "core/common/format_error.h"
#include "core/common/time.h"
#include "core/payments/payment.h"
#include "core/payments/payment_method.h"
#include "core/payments/payment_reconciliation.h"

#include <gtest/gtest.h>

namespace {

// Stands for now throughout; an expected kNow means the code filled in the clock's time rather
// than a value from the row.
const QDateTime kNow(QDate(2025, 3, 1), QTime(10, 30));

// The fixed clock is shared state, so it is released after each test and cannot leak into others.
struct PaymentRecords : ::testing::Test {
    void SetUp() override { Clock::setFixed(kNow); }
    void TearDown() override { Clock::reset(); }
};

// Returns the keys in the order the object yields them. The order expected below is not
// alphabetical, so Json has to keep insertion order for that check to hold.
std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (const auto& item : map.items()) keys.push_back(item.key());
    return keys;
}

}  // namespace

// Missing fields take defaults, and the three dates fare differently: payment_date becomes now,
// while posted_date and created_at stay invalid so that "not set" can be told apart. Names, state
// and memo accept any value as text, so 42 reads as "42". Partner and method ids accept integers
// alone: "5" and even 5.0 fall back to 0, and a method id of "3" falls back to 1.
TEST_F(PaymentRecords, APaymentRowIsReadByTheRulesOfEachField)
{
    struct Case {
        const char* what;
        Json row;
        std::function<void(const Payment&)> check;
    };
    const std::vector<Case> cases{
        {"an empty row takes every default", Json::object(),
         [](const Payment& p) {
             EXPECT_FALSE(p.id);
             EXPECT_EQ(p.name, "Unknown Payment");
             EXPECT_EQ(p.paymentType, "inbound");
             EXPECT_EQ(p.partnerType, "customer");
             EXPECT_EQ(p.partnerId, 0);
             EXPECT_EQ(p.partnerName, "Unknown Partner");
             EXPECT_EQ(p.amount, 0.0);
             EXPECT_EQ(p.paymentMethodId, 1);
             EXPECT_EQ(p.paymentMethodName, "Cash");
             EXPECT_FALSE(p.paymentLines);
             EXPECT_EQ(p.paymentDate, kNow);
             EXPECT_EQ(p.state, "draft");
             EXPECT_FALSE(p.referenceType);
             EXPECT_FALSE(p.postedDate.isValid());
             EXPECT_FALSE(p.createdAt.isValid());
         }},
        {"texts take the text form of any value", Json{{"name", 42}, {"state", true}, {"memo", 1.5}},
         [](const Payment& p) {
             EXPECT_EQ(p.name, "42");
             EXPECT_EQ(p.state, "true");
             EXPECT_EQ(p.memo, "1.5");
         }},
        {"partner and method ids only as integers", Json{{"partner_id", "5"}, {"payment_method_id", "3"}},
         [](const Payment& p) {
             EXPECT_EQ(p.partnerId, 0);
             EXPECT_EQ(p.paymentMethodId, 1);
         }},
        {"a real partner id reads as none", Json{{"partner_id", 5.0}, {"payment_method_id", 4}},
         [](const Payment& p) {
             EXPECT_EQ(p.partnerId, 0);
             EXPECT_EQ(p.paymentMethodId, 4);
         }},
        {"lines only from a list", Json{{"payment_lines", "cash:10"}},
         [](const Payment& p) { EXPECT_FALSE(p.paymentLines); }},
        {"a list of lines",
         Json{{"payment_lines",
               Json::array({Json{{"payment_method_id", 2}, {"payment_method_name", "Card"}, {"amount", 7}}})}},
         [](const Payment& p) {
             ASSERT_TRUE(p.paymentLines);
             EXPECT_EQ(*p.paymentLines, (std::vector<PaymentLine>{{2, "Card", 7.0}}));
         }},
        {"unparsable dates: the payment date now, the others none",
         Json{{"payment_date", "soon"}, {"posted_date", "later"}, {"created_at", 5}},
         [](const Payment& p) {
             EXPECT_EQ(p.paymentDate, kNow);
             EXPECT_FALSE(p.postedDate.isValid());
             EXPECT_FALSE(p.createdAt.isValid());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(Payment::fromMap(c.row));
    }

    // These fields raise an error instead of falling back. An id of "7" is refused although a
    // partner_id of "5" quietly becomes 0, and an amount of "10" is not parsed. A payment_lines
    // value that is no list is ignored, but a list with a bad entry, such as 5 or a line without
    // name and amount, fails the whole row.
    for (const Json& unreadable : {Json{{"id", "7"}}, Json{{"journal_entry_id", 1.5}}, Json{{"branch_id", 3}},
                                   Json{{"amount", "10"}}, Json{{"payment_lines", Json::array({5})}},
                                   Json{{"payment_lines", Json::array({Json{{"payment_method_id", 1}}})}}}) {
        EXPECT_THROW(Payment::fromMap(unreadable), FormatError) << unreadable.dump();
    }
}

// Unset fields are still written, as null where there is no value, so a stored row has the same
// keys whatever the payment holds. Adding or moving a key breaks this list.
TEST_F(PaymentRecords, APaymentWritesItsTwentyTwoKeysInOrder)
{
    Payment p;
    p.id = 3;
    p.paymentDate = QDateTime(QDate(2025, 2, 28), QTime(18, 0));
    p.paymentLines = std::vector<PaymentLine>{{1, "Cash", 4}, {2, "Card", 6}};
    const Json map = p.toMap();
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"id",
                                                     "name",
                                                     "payment_type",
                                                     "partner_type",
                                                     "partner_id",
                                                     "partner_name",
                                                     "amount",
                                                     "payment_method_id",
                                                     "payment_method_name",
                                                     "payment_lines",
                                                     "payment_date",
                                                     "state",
                                                     "reference_type",
                                                     "reference_id",
                                                     "reference_name",
                                                     "memo",
                                                     "journal_entry_id",
                                                     "posted_date",
                                                     "branch_id",
                                                     "terminal_id",
                                                     "created_at",
                                                     "updated_at"}));
    EXPECT_EQ(map["payment_date"], "2025-02-28T18:00:00.000");
    EXPECT_TRUE(map["posted_date"].is_null());
    // The creation date was not set; toMap fills in now, whereas fromMap leaves a missing one
    // invalid.
    EXPECT_EQ(map["created_at"], Json(Time::toLocalIso(kNow)));
    // The line amount was given as the integer 6 and is written as a real.
    EXPECT_EQ(map["payment_lines"][1],
              (Json{{"payment_method_id", 2}, {"payment_method_name", "Card"}, {"amount", 6.0}}));
    // Reading the written row and writing it again must change nothing, including the dates filled
    // in the first time.
    const Payment back = Payment::fromMap(map);
    EXPECT_EQ(back.toMap(), map);
}

// The flags are integers in the row: 1 is true, while 0, 2 and a missing key are false. An empty
// row therefore reads as an inactive method, with an empty name and type "cash".
TEST_F(PaymentRecords, APaymentMethodTakesOnlyTheIntegerOneAsTrue)
{
    struct Case {
        Json row;
        bool active;
        bool needsCustomer;
    };
    const std::vector<Case> cases{
        {Json{{"is_active", 1}, {"requires_customer", 1}}, true, true},
        {Json{{"is_active", 0}, {"requires_customer", 2}}, false, false},
        {Json::object(), false, false},
    };
    for (const auto& c : cases) {
        const auto m = PaymentMethod::fromMap(c.row);
        EXPECT_EQ(m.isActive, c.active) << c.row.dump();
        EXPECT_EQ(m.requiresCustomer, c.needsCustomer) << c.row.dump();
    }
    const auto bare = PaymentMethod::fromMap(Json::object());
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.type, "cash");

    // Methods are stricter than payments. A boolean true or a real 1.0 is refused as a flag rather
    // than taken as 1, a numeric name is not turned into text, and an unparsable created_at fails
    // instead of being left unset.
    for (const Json& unreadable :
         {Json{{"is_active", true}}, Json{{"is_active", 1.0}}, Json{{"requires_customer", "1"}}, Json{{"name", 5}},
          Json{{"created_at", "yesterday"}}, Json{{"created_at", 20250301}}, Json{{"external_id", 7}}}) {
        EXPECT_THROW(PaymentMethod::fromMap(unreadable), FormatError) << unreadable.dump();
    }
}

// The eight fields of the record and the two dates make up the ten keys. The row has neither date,
// so both are written as now.
TEST_F(PaymentRecords, APaymentMethodWritesItsTenKeysAndNowForMissingDates)
{
    const Json record{{"id", 4},
                      {"external_id", "odoo:pos.payment.method:9"},
                      {"name", "Mada"},
                      {"type", "card"},
                      {"is_active", 1},
                      {"requires_customer", 0},
                      {"account_code", "10201"},
                      {"account_name", "Mada"}};
    // The three extra keys are not part of the record: reading accepts them without error, and
    // writing drops them. That is why an edit saved through the method service loses config_ids.
    Json cloudRow = record;
    cloudRow["odoo_id"] = 9;
    cloudRow["config_ids"] = Json::array({1});
    cloudRow["split_transactions"] = 0;
    Json expected = record;
    expected["created_at"] = Time::toLocalIso(kNow);
    expected["updated_at"] = Time::toLocalIso(kNow);
    EXPECT_EQ(PaymentMethod::fromMap(cloudRow).toMap(), expected);
}

// The test goes by the name alone, in any letter case and with the cash word anywhere in it:
// "PETTY CASH" has it last, as does the second Arabic name. An empty name is not cash. The names
// pass through fromUtf8 because Latin-1 cannot hold the Arabic ones.
TEST_F(PaymentRecords, CashLikeMethods)
{
    for (const char* name : {"Cash", "PETTY CASH", "نقدي", "دفع نقدا"})
        EXPECT_TRUE(PaymentMethod::isCashLike(QString::fromUtf8(name))) << name;
    for (const char* name : {"Card", "Bank transfer", "", "شبكة"})
        EXPECT_FALSE(PaymentMethod::isCashLike(QString::fromUtf8(name))) << name;
}

// The links to payment and invoice follow the lenient rule for ids: "3" and 4.0 both read as 0
// without an error. The allocated amount is strict, so "5" as text raises FormatError. A missing
// reconciliation date becomes now, but a missing creation date stays invalid.
TEST_F(PaymentRecords, AReconciliationRowIsReadAndWritten)
{
    const auto bare = PaymentReconciliation::fromMap(Json{{"payment_id", "3"}, {"invoice_id", 4.0}});
    EXPECT_FALSE(bare.id);
    EXPECT_EQ(bare.paymentId, 0);
    EXPECT_EQ(bare.invoiceId, 0);
    EXPECT_EQ(bare.invoiceType, "customer_invoice");
    EXPECT_EQ(bare.invoiceName, "Unknown Invoice");
    EXPECT_EQ(bare.allocatedAmount, 0.0);
    EXPECT_EQ(bare.reconciliationDate, kNow);
    EXPECT_EQ(bare.state, "draft");
    EXPECT_FALSE(bare.notes);
    EXPECT_FALSE(bare.createdAt.isValid());
    EXPECT_THROW(PaymentReconciliation::fromMap(Json{{"allocated_amount", "5"}}), FormatError);

    // All eleven keys are present with values of the right kind, so neither a default nor the
    // clock can step in and the written row must equal this one.
    const Json stored{{"id", 2},
                      {"payment_id", 7},
                      {"invoice_type", "pos_order"},
                      {"invoice_id", 11},
                      {"invoice_name", "Order 0011"},
                      {"allocated_amount", 12.5},
                      {"reconciliation_date", "2025-02-28T18:00:00.000"},
                      {"state", "reconciled"},
                      {"notes", "by hand"},
                      {"created_at", "2025-02-28T18:00:00.000"},
                      {"updated_at", "2025-02-28T18:00:00.000"}};
    EXPECT_EQ(PaymentReconciliation::fromMap(stored).toMap(), stored);
}
