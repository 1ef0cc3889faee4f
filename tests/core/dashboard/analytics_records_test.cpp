/*
 * Feeds a table of JSON answers to the record parsers of the analytics client and compares part of
 * each result, written out as text, with an expected string. Each case pairs an answer with a
 * reader, which parses the whole answer into a record and formats the fields under test. A parser
 * that throws AnalyticsFields::Unreadable gives the word "unreadable", so values that fall back to
 * a default and answers that are rejected outright are compared in the same way. The clock is
 * fixed around each case because a missing or unreadable time is read as the current one.
 */
#include "core/common/time.h"
#include "core/dashboard/alert_list_response.h"
#include "core/dashboard/analytics_fields.h"
#include "core/dashboard/daily_summary.h"
#include "core/dashboard/period_report.h"
#include "core/dashboard/session_list_response.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Local noon, as no time zone is passed; the two cases where computed_at falls back to now expect
// exactly 2025-03-07T12:00:00 local.
const QDateTime kRecordsNow(QDate(2025, 3, 7), QTime(12, 0));

// One field of one answer as text, or "unreadable" when the whole answer is.
struct ReadingCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    const char* answer;
    // Gets the whole parsed answer and may let Unreadable escape; the test body turns that into
    // text.
    std::function<QString(const Json&)> field;
    const char* expected;
};

// The 'g' format with twelve digits drops trailing zeros, so 40.0 reads "40" and 12.5 reads
// "12.5".
QString readingNumber(double value) { return QString::number(value, 'g', 12); }
// Keeps a missing value apart from a zero: a margin of 0 gives "0", a null one gives "absent".
QString readingOptional(const std::optional<double>& value) { return value ? readingNumber(*value) : "absent"; }
QString readingTime(const QDateTime& time)
{
    // Any spec other than UTC is labelled local, but an offset that was kept would still show in
    // the ISO text. 11:05 at +03:00 must therefore come out converted, as 08:05:00Z utc.
    return time.toString(Qt::ISODate) + (time.timeSpec() == Qt::UTC ? " utc" : " local");
}

// The parse comes first, so when fromJson throws, pick never runs and the exception passes through
// the reader to the test body.
QString readingOfSummary(const Json& answer, const std::function<QString(const DailySummary&)>& pick)
{
    return pick(DailySummary::fromJson(answer));
}

const auto readRevenue = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) { return readingNumber(s.totalRevenue); });
};
const auto readTransactions = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) { return QString::number(s.transactionCount); });
};
const auto readMargin = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) { return readingOptional(s.grossMarginPct); });
};
const auto readPartial = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) { return QString(s.isPartialDay ? "true" : "false"); });
};
const auto readComputed = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) { return readingTime(s.computedAt); });
};
// Name and share together show two rules at once: for {"product_name": 12} the number becomes text
// and the missing share becomes 0, giving "12 0". The empty check guards the index.
const auto readFirstProduct = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) {
        return s.topProducts.empty() ? QString("none")
                                     : s.topProducts[0].productName + " " + readingNumber(s.topProducts[0].revenuePct);
    });
};
const auto readProductCount = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) { return QString::number(s.topProducts.size()); });
};
// Looks the three keys up with at(), so a summary must hold cash, card and other even when the
// answer names none of them. The key count shows that an unknown key is dropped: wallet 9 is
// neither a fourth key nor added to other.
const auto readSplit = [](const Json& a) {
    return readingOfSummary(a, [](const DailySummary& s) {
        return QString("%1/%2/%3 keys %4")
            .arg(readingNumber(s.paymentBreakdown.at("cash")), readingNumber(s.paymentBreakdown.at("card")),
                 readingNumber(s.paymentBreakdown.at("other")))
            .arg(s.paymentBreakdown.size());
    });
};
// These counters are stricter than a summary's transaction_count: "41" as text or true as a limit
// makes the answer unreadable, while 41.9 is still cut to 41 and null takes the default.
const auto readSessionPage = [](const Json& a) {
    const SessionListResponse page = SessionListResponse::fromJson(a);
    return QString("%1 %2 %3 n=%4").arg(page.total).arg(page.limit).arg(page.offset).arg(page.sessions.size());
};
// Needs at least one session in the answer, so each case using it supplies one. "absent" stands
// for no cashier name and "open" in third place for no closing time, separate from the status in
// first place.
const auto readFirstSession = [](const Json& a) {
    const SessionListResponse page = SessionListResponse::fromJson(a);
    const SessionSummary& s = page.sessions.at(0);
    return QString("%1|%2|%3|%4/%5/%6|%7")
        .arg(s.status, s.cashierName.value_or("absent"), s.closedAt ? readingTime(*s.closedAt) : "open",
             readingNumber(s.cash), readingNumber(s.card), readingNumber(s.other))
        .arg(s.transactions.size());
};
// The last number is the answer's own total_active and not a count of the list: one active alert
// without that key still gives 0.
const auto readFirstAlert = [](const Json& a) {
    const AlertListResponse list = AlertListResponse::fromJson(a);
    const BusinessAlert& alert = list.alerts.at(0);
    return QString("%1|%2|%3|%4")
        .arg(alert.severity, alert.message, alert.isActive() ? "active" : "acknowledged")
        .arg(list.totalActive);
};
// The brackets make empty dates visible as "[][]". "trend=none" means there is no product,
// "trend=absent" would mean a product without a direction.
const auto readReportFields = [](const Json& a) {
    const PeriodReport r = PeriodReport::fromJson(a);
    return QString("[%1][%2] %3 %4 trend=%5")
        .arg(r.periodStart, r.periodEnd, readingNumber(r.totalRevenue), readingOptional(r.revenueChangePct),
             r.topProducts.empty() ? QString("none") : r.topProducts[0].trendDirection.value_or("absent"));
};

// Grouped by conversion rule, each reached through a field that follows it. Bad single values in a
// summary are forgiven: the text "12.5" for a whole number gives 0, though the number 12.9 gives
// 12. A wrong container shape, such as an object where a list belongs, rejects the whole answer,
// while null counts as an empty list or a zero breakdown. A session's own breakdown differs: null
// there is unreadable.
const ReadingCase kReadingCases[] = {
    // real
    {"RealNumber", R"({"total_revenue": 12.5})", readRevenue, "12.5"},
    {"RealInteger", R"({"total_revenue": 40})", readRevenue, "40"},
    {"RealQuotedWithSpace", R"({"total_revenue": " 7.25 "})", readRevenue, "7.25"},
    {"RealUnreadableText", R"({"total_revenue": "12,5"})", readRevenue, "0"},
    {"RealTrue", R"({"total_revenue": true})", readRevenue, "0"},
    {"RealList", R"({"total_revenue": [1]})", readRevenue, "0"},
    {"RealObject", R"({"total_revenue": {"a": 1}})", readRevenue, "0"},
    {"RealNull", R"({"total_revenue": null})", readRevenue, "0"},
    {"RealMissing", R"({})", readRevenue, "0"},
    // whole
    {"WholeInteger", R"({"transaction_count": 12})", readTransactions, "12"},
    {"WholeRealTruncated", R"({"transaction_count": 12.9})", readTransactions, "12"},
    {"WholeNegativeRealTowardZero", R"({"transaction_count": -3.7})", readTransactions, "-3"},
    {"WholeText", R"({"transaction_count": "12"})", readTransactions, "12"},
    {"WholeTextWithDecimals", R"({"transaction_count": "12.5"})", readTransactions, "0"},
    {"WholeFalse", R"({"transaction_count": false})", readTransactions, "0"},
    // optional real
    {"OptionalRealMissing", R"({})", readMargin, "absent"},
    {"OptionalRealNull", R"({"gross_margin_pct": null})", readMargin, "absent"},
    {"OptionalRealZero", R"({"gross_margin_pct": 0})", readMargin, "0"},
    {"OptionalRealText", R"({"gross_margin_pct": "31.5"})", readMargin, "31.5"},
    {"OptionalRealUnreadableIsZero", R"({"gross_margin_pct": "n/a"})", readMargin, "0"},
    // flag
    {"FlagTrue", R"({"is_partial_day": true})", readPartial, "true"},
    {"FlagOne", R"({"is_partial_day": 1})", readPartial, "false"},
    {"FlagText", R"({"is_partial_day": "true"})", readPartial, "false"},
    // time
    {"TimeWithZoneIsUtc", R"({"computed_at": "2025-03-07T08:05:00Z"})", readComputed, "2025-03-07T08:05:00Z utc"},
    {"TimeWithOffsetIsUtc", R"({"computed_at": "2025-03-07T11:05:00+03:00"})", readComputed,
     "2025-03-07T08:05:00Z utc"},
    {"TimeWithoutZoneIsLocal", R"({"computed_at": "2025-03-07T08:05:00"})", readComputed, "2025-03-07T08:05:00 local"},
    {"TimeMissingIsNow", R"({})", readComputed, "2025-03-07T12:00:00 local"},
    {"TimeUnreadableIsNow", R"({"computed_at": "yesterday"})", readComputed, "2025-03-07T12:00:00 local"},
    // list
    {"ListOfObjects", R"({"top_products": [{"product_name": "Tea", "revenue_pct": "40"}]})", readFirstProduct,
     "Tea 40"},
    {"ListTextOfANumber", R"({"top_products": [{"product_name": 12}]})", readFirstProduct, "12 0"},
    {"ListNull", R"({"top_products": null})", readProductCount, "0"},
    {"ListNotAList", R"({"top_products": {"product_name": "Tea"}})", readProductCount, "unreadable"},
    {"ListElementNotAnObject", R"({"top_products": [{"product_name": "Tea"}, 3]})", readProductCount, "unreadable"},
    // breakdown
    {"BreakdownThreeKeys", R"({"payment_breakdown": {"cash": "5", "card": 2.5, "wallet": 9}})", readSplit,
     "5/2.5/0 keys 3"},
    {"BreakdownNull", R"({"payment_breakdown": null})", readSplit, "0/0/0 keys 3"},
    {"BreakdownNotAnObject", R"({"payment_breakdown": [1, 2]})", readSplit, "unreadable"},
    // count
    {"CountDefaults", R"({"sessions": []})", readSessionPage, "0 20 0 n=0"},
    {"CountRealTruncated", R"({"sessions": [], "total": 41.9, "limit": null, "offset": 20})", readSessionPage,
     "41 20 20 n=0"},
    {"CountAsText", R"({"sessions": [], "total": "41"})", readSessionPage, "unreadable"},
    {"CountAsFlag", R"({"sessions": [], "limit": true})", readSessionPage, "unreadable"},
    // the session's record
    {"SessionDefaults", R"({"sessions": [{"session_id": "s1"}]})", readFirstSession, "open|absent|open|0/0/0|0"},
    {"SessionSplitAndClose",
     R"({"sessions": [{"status": "closed", "cashier_name": "Sara", "closed_at": "2025-03-07T21:30:00Z",
        "payment_breakdown": {"cash": 10, "card": "2", "other": null},
        "transactions": [{"order_id": "A1", "amount": "3.5"}]}]})",
     readFirstSession, "closed|Sara|2025-03-07T21:30:00Z utc|10/2/0|1"},
    {"SessionSplitNullIsUnreadable", R"({"sessions": [{"payment_breakdown": null}]})", readFirstSession, "unreadable"},
    {"SessionTransactionCountAsText", R"({"sessions": [{"transaction_count": "3"}]})", readFirstSession, "unreadable"},
    // the alert's record
    {"AlertDefaults", R"({"alerts": [{"message": "Low cash"}]})", readFirstAlert, "warning|Low cash|active|0"},
    {"AlertCriticalAndAcknowledged",
     R"({"alerts": [{"severity": "critical", "message": "Void spike", "acknowledged_at": "2025-03-07T10:00:00Z"}],
        "total_active": 4})",
     readFirstAlert, "critical|Void spike|acknowledged|4"},
    {"AlertSnapshotObjectOrNull", R"({"alerts": [{"condition_snapshot": {"a": 1}}, {"condition_snapshot": null}]})",
     readFirstAlert, "warning||active|0"},
    {"AlertSnapshotList", R"({"alerts": [{"condition_snapshot": [1]}]})", readFirstAlert, "unreadable"},
    // the report's record
    {"ReportDefaults", R"({})", readReportFields, "[][] 0 absent trend=none"},
    {"ReportFields",
     R"({"period_start": "2025-03-03", "period_end": "2025-03-09", "total_revenue": "1530", "revenue_change_pct": -2,
        "top_products": [{"product_name": "Tea", "trend_direction": "up"}]})",
     readReportFields, "[2025-03-03][2025-03-09] 1530 -2 trend=up"},
    {"ReportDailyBreakdownNotAList", R"({"daily_breakdown": "x"})", readReportFields, "unreadable"},
    // the answer itself
    {"AnswerNotAnObject", R"([{"total_revenue": 3}])", readRevenue, "unreadable"},
};

class AnalyticsReading : public ::testing::TestWithParam<ReadingCase> {
protected:
    void SetUp() override { Clock::setFixed(kRecordsNow); }
    // The clock is static state, so leaving it fixed would carry noon into the tests that run
    // next.
    void TearDown() override { Clock::reset(); }
};

TEST_P(AnalyticsReading, FollowsTheRule)
{
    const ReadingCase& c = GetParam();
    // Stands outside the try, so a malformed literal in the table fails the test and cannot pass
    // as "unreadable".
    const Json answer = Json::parse(c.answer);
    QString shown;
    try {
        shown = c.field(answer);
    } catch (const AnalyticsFields::Unreadable&) {
        // Only the parsers' own exception gets this word; another one, such as a type error of the
        // JSON library, escapes and fails the case.
        shown = "unreadable";
    }
    EXPECT_EQ(shown.toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Rules, AnalyticsReading, ::testing::ValuesIn(kReadingCases),
                         [](const auto& given) { return std::string(given.param.name); });

}  // namespace
