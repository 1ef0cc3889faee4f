/*
 * Builds the widened date bounds and the SQL moment expression that window queries share.
 */
#include "core/dashboard/order_window.h"

#include "core/data/sql_moments.h"

OrderWindow::Bounds OrderWindow::textBounds(const QDateTime& from, const QDateTime& to)
{
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    // A window from 10 to 12 March gives 03-09 and 03-14.
    return {day(from.toLocalTime().date().addDays(-1)), day(to.toLocalTime().date().addDays(2))};
}

std::string OrderWindow::epochMs(const std::string& column)
{
    // 2440587.5 is the Julian day of the Unix epoch; round() comes first because CAST alone
    // truncates.
    return "CAST(round((julianday(" + SqlMoments::localMoment(column) +
           ", 'utc') - 2440587.5) * 86400000.0) AS INTEGER)";
}
