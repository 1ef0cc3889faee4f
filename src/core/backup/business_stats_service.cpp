/*
 * Gathers the figures about the business that go with a backup: the company's profile from the
 * settings, and counts and sums over the order and session tables. getBusinessStats merges the
 * three parts into one flat map. Each part reads its source afresh and catches its own failure,
 * answering a shorter fallback map, so a broken table costs only its own figures. Nothing is
 * cached or written here.
 */
#include "core/backup/business_stats_service.h"

#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"

#include <QDate>
#include <QTime>

namespace {

// A missing key, a null or a value of another type all give an empty string, so one odd record
// cannot abort the whole count.
QString textOf(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The record's local time under key; invalid when it has none.
QDateTime timeOf(const Json& record, const char* key) { return Time::parseIso(textOf(record, key)); }

// Both states count as revenue, while paid_orders counts "paid" alone; the revenue can therefore
// cover more orders than paid_orders shows.
bool isSettled(const QString& state) { return state == QLatin1String("paid") || state == QLatin1String("done"); }

struct Periods {
    QDateTime startOfToday;
    QDateTime startOfMonth;
};

// Midnights in local time: at 09:30 on the 14th, the start of the 14th and the start of the 1st.
// The caller passes one instant, so both bounds belong to the same day.
Periods periodsOf(const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    return {QDateTime(today, QTime(0, 0)), QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0))};
}

}  // namespace

BusinessStatsService::BusinessStatsService(RecordTables& tables, SettingsService& settings)
    : tables_(tables),
      settings_(settings)
{}

Json BusinessStatsService::getBusinessStats()
{
    try {
        Json stats = getCompanySettings();
        // The parts share one flat key space, and a later part would overwrite an equal key, so
        // key names must stay distinct across the three.
        for (const Json& part : {getOrderStatistics(), getSessionStatistics()}) {
            for (const auto& [key, value] : part.items()) stats[key] = value;
        }
        return stats;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error getting business stats: ") + PosError::messageOf(e));
        return Json::object();
    }
}

Json BusinessStatsService::getCompanySettings()
{
    try {
        const SettingsService& s = settings_;
        const std::optional<OdooCompanyProfile> profile = s.getServerCompany();
        const QString name = s.getBusinessName();
        const QString address = s.getBusinessAddress();
        const QString phone = s.getBusinessPhone();
        const QString email = s.getBusinessEmail();
        // The server's company comes first for the country, then the country selected in the
        // settings. The city has no such second source and stays empty without a profile.
        QString country = profile ? profile->countryName : QString();
        if (country.isEmpty()) country = s.getSelectedCountry().countryName;
        const QString currency = s.getCurrencyCode();
        const QString vat = s.getVatNumber();
        return Json{{"company_name", name},
                    {"company_address", address},
                    {"company_phone", phone},
                    {"company_email", email},
                    {"company_city", profile ? profile->city : QString()},
                    {"company_country", country},
                    {"currency", currency},
                    {"tax_number", vat}};
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error getting company settings: ") + PosError::messageOf(e));
        // Only these two keys are present after a failure; a reader must not expect the address or
        // tax keys.
        return Json{{"company_name", "Not Set"}, {"currency", ""}};
    }
}

Json BusinessStatsService::getOrderStatistics()
{
    try {
        const Periods periods = periodsOf(Clock::now());
        const std::vector<Json> orders = tables_.readTable("pos_orders");
        qint64 today = 0, thisMonth = 0, paid = 0, draft = 0, cancelled = 0, nonNegativeSettled = 0;
        // Each total read once at the branch's scale, the sums exact.
        const MoneyScale scale = MoneyScale::branch();
        Money revenue = Money::zero(scale), revenueToday = revenue, revenueThisMonth = revenue;
        for (const Json& order : orders) {
            const QString state = textOf(order, "state");
            const QDateTime created = timeOf(order, "created_at");
            // An order without a readable date still counts in the totals and the revenue, but in
            // neither period.
            const bool isToday = created.isValid() && created > periods.startOfToday;
            const bool isThisMonth = created.isValid() && created > periods.startOfMonth;
            today += isToday;
            thisMonth += isThisMonth;
            paid += state == QLatin1String("paid");
            draft += state == QLatin1String("draft");
            cancelled += state == QLatin1String("cancelled");
            // From here on only money is summed; the counts above include orders of every state.
            if (!isSettled(state)) continue;
            const auto amount = order.find("amount_total");
            const bool isNumber = amount != order.end() && amount->is_number();
            // A missing or non-numeric total adds nothing to the revenue and stays out of the
            // divisor of the average.
            const double total = isNumber ? amount->get<double>() : 0.0;
            const Money counted = Money::fromReal(total, scale);
            revenue += counted;
            if (isToday) revenueToday += counted;
            if (isThisMonth) revenueThisMonth += counted;
            // Negative totals lower the revenue but are not counted as orders in the average.
            // Totals of 100, 50 and -30 give a revenue of 120 over 2 orders, an average of 60; a
            // total of 0 does count.
            if (isNumber && total >= 0) ++nonNegativeSettled;
        }
        // With no order to divide by, the average is 0 rather than a division by zero.
        const Json average =
            nonNegativeSettled > 0 ? Json(revenue.toReal() / static_cast<double>(nonNegativeSettled)) : Json(0);
        return Json{{"total_orders", static_cast<qint64>(orders.size())},
                    {"orders_today", today},
                    {"orders_this_month", thisMonth},
                    {"total_revenue", revenue.toReal()},
                    {"revenue_today", revenueToday.toReal()},
                    {"revenue_this_month", revenueThisMonth.toReal()},
                    {"paid_orders", paid},
                    {"draft_orders", draft},
                    {"cancelled_orders", cancelled},
                    {"average_order_value", average}};
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error getting order statistics: ") + PosError::messageOf(e));
        // The revenue and state keys are absent here, which tells a failed read from an empty
        // table, where they are present as 0.
        return Json{{"total_orders", 0}, {"orders_today", 0}, {"orders_this_month", 0}};
    }
}

Json BusinessStatsService::getSessionStatistics()
{
    try {
        const Periods periods = periodsOf(Clock::now());
        const std::vector<Json> sessions = tables_.readTable("pos_sessions");
        qint64 today = 0, active = 0, closed = 0;
        for (const Json& session : sessions) {
            const QString state = textOf(session, "state");
            const QDateTime started = timeOf(session, "start_at");
            today += started.isValid() && started > periods.startOfToday;
            active += state == QLatin1String("opened");
            closed += state == QLatin1String("closed");
        }
        // A session in a state other than "opened" or "closed" is counted in the total alone, so
        // active and closed need not add up to it.
        return Json{{"total_sessions", static_cast<qint64>(sessions.size())},
                    {"sessions_today", today},
                    {"active_sessions", active},
                    {"closed_sessions", closed}};
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error getting session statistics: ") + PosError::messageOf(e));
        return Json{{"total_sessions", 0}, {"sessions_today", 0}};
    }
}
