/*
 * Turns snapshot file names, byte counts and the counts of a sync reset into the English shown to
 * the user. The functions work on their arguments alone and keep nothing between calls but one
 * compiled pattern, so they can be called in any order. stampOf() makes a readable time that fits
 * the stamp argument of restoreQuestion(). The reset texts go from the inspection before the
 * reset, through resetQuestion(), to either the reconciled counts or the reason it did not
 * complete.
 */
#include "ui/backup/data_recovery_texts.h"

#include <QRegularExpression>
#include <QStringList>

namespace DataRecoveryTexts {

// For table "payments" and "payments.20250131_140509.json" (29 characters), the cut removes 9 in
// front and 5 behind, and the 15 left are the stamp.
QString stampOf(const QString& table, const QString& fileName)
{
    QString kept = fileName;
    const QString prefix = table + QLatin1Char('.');
    // A snapshot file, or a snapshot's folder of pages.
    for (const QString& suffix : {QStringLiteral(".json"), QStringLiteral(".pages")}) {
        // The length test keeps prefix and suffix from sharing a dot. For table "x", "x.json"
        // passes both text tests, but its 6 characters are fewer than 2 + 5; mid() would get the
        // length -1, read it as "to the end" and return "json".
        if (kept.startsWith(prefix) && kept.endsWith(suffix) && kept.size() >= prefix.size() + suffix.size()) {
            kept = kept.mid(prefix.size(), kept.size() - prefix.size() - suffix.size());
            break;
        }
    }
    // Compiled once, on the first call. It tests the shape, not the calendar: month 13 would still
    // be shown as a date.
    static const QRegularExpression stamp(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})_(\\d{2})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = stamp.match(kept);
    if (!m.hasMatch()) return kept;
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6));
}

QString sizeOf(std::optional<qint64> bytes)
{
    // Unknown and zero stay apart: no value gives an empty text, while an empty file gives "0 B".
    if (!bytes) return {};
    const qint64 n = *bytes;
    if (n < 1024) return QString::number(n) + QStringLiteral(" B");
    // The largest unit is tested before KB, so the last line handles 1024 to 1048575 bytes: 1536
    // becomes "1.5 KB".
    if (n >= 1048576) return QString::number(static_cast<double>(n) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
    return QString::number(static_cast<double>(n) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString restoreQuestion(const QString& table, const QString& stamp)
{
    return QStringLiteral("Table \"") + table + QStringLiteral("\" will be replaced with the snapshot from ") + stamp +
           QStringLiteral(
               ".\n\nAnything entered after that time will disappear from this table. The current data "
               "is kept as a recovery copy.");
}

// With 3 unresolved operations, 1 of them financial, this gives "3 operation(s) are not yet
// confirmed by the server, including 1 that affect money."
QString unresolvedLine(const PosResetReport& inspection)
{
    const int unresolved = inspection.unresolved();
    if (unresolved <= 0) return QStringLiteral("No unconfirmed operations on this terminal.");
    const int money = inspection.unresolvedFinancial();
    QString line = QString::number(unresolved) + QStringLiteral(" operation(s) are not yet confirmed by the server");
    if (money == 0) return line + QLatin1Char('.');
    return line + QStringLiteral(", including ") + QString::number(money) + QStringLiteral(" that affect money.");
}

QString resetQuestion(const PosResetReport& inspection)
{
    return unresolvedLine(inspection) +
           QStringLiteral(
               "\n\nThis will contact the server and update each operation to its real status. "
               "Unconfirmed operations are preserved — nothing is deleted and nothing is re-sent as a new "
               "transaction.");
}

// The first three counts are shown even when zero; the attention and money lines appear when their
// counts are above zero. The empty strings in the list become blank lines once joined.
QString reconciledText(const PosResetReport& report)
{
    QStringList lines{QStringLiteral("Confirmed posted: ") + QString::number(report.completed()),
                      QStringLiteral("Failed on the server: ") + QString::number(report.terminal()),
                      QStringLiteral("Still pending: ") + QString::number(report.preserved())};
    if (report.quarantined() > 0) lines << QStringLiteral("Needs attention: ") + QString::number(report.quarantined());
    if (report.unresolvedFinancial() > 0) {
        lines << QString()
              << QString::number(report.unresolvedFinancial()) +
                     QStringLiteral(
                         " money operation(s) are still unconfirmed and remain on this "
                         "terminal.");
    }
    lines << QString() << QStringLiteral("No operations were deleted.");
    return lines.join(QLatin1Char('\n'));
}

QString notCompletedText(std::optional<PosResetAbort> abort)
{
    // An empty abort means that no reason was given, and this text then stands. The switch has no
    // default, so an enumerator added later would also show it until it gets its own case.
    QString reason = QStringLiteral("A reset is already running.");
    if (abort) {
        switch (*abort) {
            case PosResetAbort::serverUnreachable:
                reason = QStringLiteral(
                    "The server could not be reached, so this terminal's operations could not be "
                    "verified.");
                break;
            case PosResetAbort::notAuthorized:
                reason = QStringLiteral(
                    "The server rejected this terminal's credentials, so its operations could not be "
                    "verified.");
                break;
            case PosResetAbort::notEnrolled:
                reason = QStringLiteral("This terminal is not enrolled with the server.");
                break;
        }
    }
    return reason + QStringLiteral("\n\nNo local operations were deleted or changed.");
}

}  // namespace DataRecoveryTexts
