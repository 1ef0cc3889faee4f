/*
 * Checks the wording of the data recovery page as plain functions, with no screen or store. Tables
 * of inputs and expected texts cover snapshot stamps, file sizes, the reset question and the
 * reset's final messages. The reset texts are derived from the operations in a report, which
 * reportOf builds from pairs of a disposition and a money flag.
 */
#include "ui/backup/data_recovery_texts.h"

#include <gtest/gtest.h>

namespace {

// The second value of each pair says whether the operation carries money. ran defaults to true for
// finished reconciliations; the inspection cases pass false.
PosResetReport reportOf(std::initializer_list<std::pair<PosResetDisposition, bool>> ops, bool ran = true)
{
    PosResetReport report;
    report.ran = ran;
    for (const auto& [disposition, money] : ops) report.operations.push_back({disposition, money});
    return report;
}

// The texts count completed as posted, terminal as failed, preserved as pending and quarantined as
// needing attention. The last two are the ones that count as unconfirmed.
constexpr auto kDone = PosResetDisposition::completed;
constexpr auto kFailed = PosResetDisposition::terminal;
constexpr auto kKept = PosResetDisposition::preserved;
constexpr auto kReview = PosResetDisposition::quarantined;

}  // namespace

TEST(DataRecoveryTexts, SnapshotStamps)
{
    // A stamp is reformatted when exactly eight digits, an underscore and six digits stand between
    // the table's prefix and .json or .pages. With another middle part, such as the seven digits
    // of 2025013, just the prefix and ending are cut off. A foreign prefix or ending leaves the
    // whole name as it is.
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        {"pos_orders.20250131_140509.json", "2025-01-31 14:05:09"},
        {"pos_orders.20250131_140509.pages", "2025-01-31 14:05:09"},  // a snapshot of pages
        {"pos_orders.20250131_140509_2.json", "20250131_140509_2"},   // a second copy in one second
        {"pos_orders.before-import.json", "before-import"},
        {"pos_orders.2025013_140509.json", "2025013_140509"},
        {"payments.20250131_140509.json", "payments.20250131_140509.json"},  // another table's prefix stays
        {"pos_orders.20250131_140509.bak", "pos_orders.20250131_140509.bak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataRecoveryTexts::stampOf(QStringLiteral("pos_orders"), QString::fromUtf8(c.file)),
                  QString::fromUtf8(c.shown))
            << c.file;
    }
}

TEST(DataRecoveryTexts, Sizes)
{
    // The unit is chosen from the byte count before rounding: 1048575 is one byte short of a
    // megabyte, so it stays in KB and rounds to 1024.0. 1536 / 1024 gives 1.5 KB. An unknown size
    // gives an empty text, while a size of zero is shown as 0 B.
    const struct {
        std::optional<qint64> bytes;
        const char* shown;
    } cases[] = {
        {0, "0 B"},          {1023, "1023 B"},    {1024, "1.0 KB"},   {1536, "1.5 KB"}, {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"}, {5347737, "5.1 MB"}, {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataRecoveryTexts::sizeOf(c.bytes), QString::fromUtf8(c.shown)) << c.shown;
    }
}

TEST(DataRecoveryTexts, TheResetQuestionCountsWhatIsUnconfirmed)
{
    // Settled operations, completed or failed, do not count. In the second case the one with money
    // is completed, so the part about money is left out; in the third, two of the three
    // unconfirmed ones carry money.
    const struct {
        PosResetReport inspection;
        const char* line;
    } cases[] = {
        {reportOf({{kDone, true}, {kFailed, false}}, false), "No unconfirmed operations on this terminal."},
        {reportOf({{kKept, false}, {kReview, false}, {kDone, true}}, false),
         "2 operation(s) are not yet confirmed by the server."},
        {reportOf({{kKept, true}, {kReview, false}, {kKept, true}}, false),
         "3 operation(s) are not yet confirmed by the server, including 2 that affect money."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataRecoveryTexts::unresolvedLine(c.inspection), QString::fromUtf8(c.line));
        // The closing text is the same for every inspection, even when nothing is unconfirmed.
        EXPECT_TRUE(DataRecoveryTexts::resetQuestion(c.inspection)
                        .endsWith(QStringLiteral("\n\nThis will contact the server and update each operation to its "
                                                 "real status. Unconfirmed operations are preserved — nothing is "
                                                 "deleted and nothing is re-sent as a new transaction.")));
    }
}

TEST(DataRecoveryTexts, EveryResetMessageFromItsReport)
{
    // The digits in the first name are the posted, failed, pending and attention counts. The first
    // three lines appear even at zero, whereas the attention line needs at least one. The money
    // line counts unconfirmed operations alone: of the two with money in the first case, the
    // completed one is left out, which gives 1.
    const struct {
        const char* name;
        PosResetReport report;
        const char* text;
    } cases[] = {
        {"2-1-1-0, the pending one carries money",
         reportOf({{kDone, true}, {kDone, false}, {kFailed, false}, {kKept, true}}),
         "Confirmed posted: 2\nFailed on the server: 1\nStill pending: 1\n\n"
         "1 money operation(s) are still unconfirmed and remain on this terminal.\n\nNo operations were deleted."},
        {"one needs attention", reportOf({{kDone, false}, {kReview, false}}),
         "Confirmed posted: 1\nFailed on the server: 0\nStill pending: 0\nNeeds attention: 1\n\n"
         "No operations were deleted."},
        {"nothing at all", reportOf({}),
         "Confirmed posted: 0\nFailed on the server: 0\nStill pending: 0\n\nNo operations were deleted."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataRecoveryTexts::reconciledText(c.report), QString::fromUtf8(c.text)) << c.name;
    }

    // No abort reason stands for a reset that is already running. Whatever the reason, the text
    // ends by saying that local operations were left alone.
    const struct {
        std::optional<PosResetAbort> abort;
        const char* reason;
    } aborts[] = {
        {PosResetAbort::serverUnreachable,
         "The server could not be reached, so this terminal's operations could not be verified."},
        {PosResetAbort::notAuthorized,
         "The server rejected this terminal's credentials, so its operations could not be verified."},
        {PosResetAbort::notEnrolled, "This terminal is not enrolled with the server."},
        {std::nullopt, "A reset is already running."},
    };
    for (const auto& a : aborts) {
        EXPECT_EQ(DataRecoveryTexts::notCompletedText(a.abort),
                  QString::fromUtf8(a.reason) + QStringLiteral("\n\nNo local operations were deleted or changed."));
    }
}
