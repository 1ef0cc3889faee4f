/*
 * Holds the calendar steps and the wording of the sales reports. Periods are told apart by their
 * text: what is neither weekly nor monthly is handled as daily. shareText builds on amount() and
 * change(), so shared figures read the same as those formatted directly.
 */
#include "core/dashboard/report_period.h"

#include "core/settings/currency_format.h"

#include <QStringList>
#include <algorithm>

namespace ReportPeriod {

QDate step(const QString& period, const QDate& date, int direction)
{
    if (period == QLatin1String(kMonthly)) {
        // Starting from the first avoids addMonths shortening the day: 31 January with direction 1
        // gives 1 February.
        const QDate first(date.year(), date.month(), 1);
        return first.addMonths(direction);
    }
    // Calendar days: a day with a daylight-saving change is still one day.
    return date.addDays(period == QLatin1String(kWeekly) ? 7 * direction : direction);
}

QString title(const QString& period, const std::optional<PeriodReport>& report, const QString& fallback,
              const QLocale& locale)
{
    if (!report) return fallback;
    if (period == QLatin1String(kWeekly)) return report->periodStart + QStringLiteral(" — ") + report->periodEnd;
    if (period == QLatin1String(kMonthly)) {
        // The first 10 characters are the date, so a start such as "2025-03-01T00:00:00" still
        // parses.
        const QDate start = QDate::fromString(report->periodStart.left(10), Qt::ISODate);
        if (start.isValid()) return locale.toString(start, QStringLiteral("MMMM yyyy"));
    }
    return report->periodStart;
}

QString amount(double value) { return CurrencyFormat::amountText(value); }

QString change(double percent)
{
    // Only the plus is added here, as a negative number brings its own sign: 12.34 gives "+12.3%",
    // -5 gives "-5.0%".
    return (percent >= 0 ? QStringLiteral("+") : QString()) + QString::number(percent, 'f', 1) + QLatin1Char('%');
}

QString shareText(const PeriodReport& report, const QString& title, const ShareWords& words)
{
    QStringList lines;
    lines << words.reports + QStringLiteral(": ") + title;
    lines << words.totalRevenue + QStringLiteral(": ") + amount(report.totalRevenue);
    // An unknown change leaves its line out, whereas a known 0 is written as "+0.0%".
    if (report.revenueChangePct) lines << words.change + QStringLiteral(": ") + change(*report.revenueChangePct);
    // Added even when no products follow; the text then ends with a line feed.
    lines << QString();
    if (!report.topProducts.empty()) {
        lines << words.topProducts;
        const std::size_t shown = std::min<std::size_t>(3, report.topProducts.size());
        for (std::size_t i = 0; i < shown; ++i) {
            const ReportProduct& product = report.topProducts[i];
            lines << QStringLiteral("- ") + product.productName + QStringLiteral(": ") + amount(product.revenue);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString shareSubject(const PeriodReport& report, const ShareWords& words)
{
    return words.reports + QStringLiteral(" — ") + report.periodStart;
}

QString minutes(const QDateTime& time)
{
    // An invalid time becomes an empty text.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QString milliseconds(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
}

}  // namespace ReportPeriod
