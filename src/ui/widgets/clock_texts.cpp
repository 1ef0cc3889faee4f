#include "ui/widgets/clock_texts.h"

#include <QLocale>

namespace {

// The names of the days, the months and the halves of the day; the figures
// are written here, in ASCII digits.
const QLocale& namesIn(bool arabic)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    static const QLocale arabicNames(QLocale::Arabic, QLocale::Egypt);
    return arabic ? arabicNames : english;
}

}  // namespace

QString ClockTexts::twelveHour(const QTime& time, bool arabic)
{
    if (!time.isValid()) return {};
    const QLocale& names = namesIn(arabic);
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? names.amText() : names.pmText());
}

QString ClockTexts::shortDate(const QDate& date, bool arabic)
{
    if (!date.isValid()) return {};
    const QLocale& names = namesIn(arabic);
    // Arabic names have no short forms: the whole names are the short date's.
    const QLocale::FormatType form = arabic ? QLocale::LongFormat : QLocale::ShortFormat;
    return QStringLiteral("%1 %2 %3")
        .arg(names.dayName(date.dayOfWeek(), form))
        .arg(date.day())
        .arg(names.monthName(date.month(), form));
}
