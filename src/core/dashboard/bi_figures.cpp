#include "core/dashboard/bi_figures.h"

#include "core/common/time.h"
#include "core/dashboard/order_window.h"
#include "core/data/app_database.h"
#include "core/data/simple_database_service.h"
#include "core/data/sql_moments.h"
#include "core/data/sqlite_database.h"
#include "core/data/sqlite_read_transaction.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kBiOrders = "pos_orders";
constexpr const char* kBiSessions = "pos_sessions";
constexpr const char* kBiMethods = "payment_methods";

QString textOf(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

double numberOf(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

// The shown orders of the filter as a FROM item with the columns pk, data,
// moment (local), amount_total and amount_tax; params gets the bound values.
// The date column's index finds the window; the state and shift tests are
// kept off their own indexes (+column), which would walk every sale.
std::string shownOrders(const BiFilter& filter, SqlParams& params)
{
    std::string where = "+state IN (" + std::string(OrderWindow::kCompletedStates) + ")";
    std::string outer;
    SqlParams momentBounds;
    if (filter.start || filter.end) {
        // Text bounds a day wider than the window find its rows through the
        // date's index; the moments then decide.
        const QDate lowDay = filter.start ? filter.start->toLocalTime().date().addDays(-1) : QDate(1, 1, 1);
        const QDate highDay = filter.end ? filter.end->toLocalTime().date().addDays(3) : QDate(9999, 12, 31);
        where += " AND date_order >= ? AND date_order < ?";
        params.push_back(lowDay.toString(QStringLiteral("yyyy-MM-dd")));
        params.push_back(highDay.toString(QStringLiteral("yyyy-MM-dd")));
        outer = " WHERE moment >= ? AND moment <= ?";
        momentBounds.push_back(filter.start ? Time::toLocalIso(*filter.start) : QString());
        momentBounds.push_back(filter.end ? Time::toLocalIso(filter.end->addSecs(24 * 3600))
                                          : QStringLiteral("9999-12-31T23:59:59.999"));
    }
    if (filter.user) {
        where += " AND +session_id IN (SELECT id FROM " + quoteIdentifier(kBiSessions) +
                 " WHERE coalesce(user_name, ?) = ?)";
        params.push_back(QString::fromLatin1(BiFigures::kUnknownUser));
        params.push_back(*filter.user);
    }
    if (filter.method) {
        where +=
            " AND EXISTS (SELECT 1 FROM json_each(data, '$.payments') AS p WHERE json_extract(p.value, "
            "'$.payment_method') = ?)";
        params.push_back(*filter.method);
    }
    std::string sql = "(SELECT * FROM (SELECT pk, data, " + SqlMoments::localMoment("date_order") +
                      " AS moment, coalesce(amount_total, 0) AS amount_total, coalesce(amount_tax, 0) AS amount_tax "
                      "FROM " +
                      quoteIdentifier(kBiOrders) + " WHERE " + where + ")" + outer + ")";
    params.insert(params.end(), momentBounds.begin(), momentBounds.end());
    return sql;
}

std::vector<BiDay> daysOf(SqliteDatabase& sql, const BiFilter& filter)
{
    SqlParams params;
    const std::string orders = shownOrders(filter, params);
    std::vector<BiDay> days;
    for (const Json& row : sql.query("SELECT substr(moment, 1, 10) AS day, COUNT(*) AS orders, SUM(amount_total >= 0) "
                                     "AS sales, SUM(amount_total) AS revenue, SUM(amount_tax) AS tax FROM " +
                                         orders + " AS o GROUP BY day ORDER BY day",
                                     params)) {
        const QDate day = QDate::fromString(textOf(row["day"]), Qt::ISODate);
        if (!day.isValid()) continue;
        days.push_back(
            BiDay{day, row.value("orders", 0), row.value("sales", 0), numberOf(row["revenue"]), numberOf(row["tax"])});
    }
    return days;
}

std::vector<BiMethodTotal> tendersOf(SqliteDatabase& sql, const BiFilter& filter)
{
    SqlParams params;
    const std::string orders = shownOrders(filter, params);
    struct Met {
        BiMethodTotal total;
        long long first = 0;
    };
    std::vector<Met> met;
    for (const Json& row : sql.query(
             "SELECT json_extract(p.value, '$.payment_method') AS method, SUM(CASE WHEN json_type(p.value, '$.amount') "
             "IN ('integer', 'real') THEN json_extract(p.value, '$.amount') ELSE 0 END) AS total, MIN(o.pk * 1000000 "
             "+ p.key) AS first FROM " +
                 orders +
                 " AS o, json_each(o.data, '$.payments') AS p WHERE p.type = 'object' AND json_type(p.value, "
                 "'$.payment_method') = 'text' GROUP BY method",
             params)) {
        met.push_back({BiMethodTotal{textOf(row["method"]), numberOf(row["total"])}, row.value("first", 0LL)});
    }
    std::sort(met.begin(), met.end(), [](const Met& a, const Met& b) {
        return a.total.total != b.total.total ? a.total.total > b.total.total : a.first < b.first;
    });
    std::vector<BiMethodTotal> tenders;
    for (Met& m : met) tenders.push_back(std::move(m.total));
    return tenders;
}

}  // namespace

BiFigures::BiFigures(SimpleDatabaseService& store) : store_(store) {}

BiChoices BiFigures::choices()
{
    BiChoices choices;
    store_.withDatabase([&](AppDatabase& db) {
        for (const char* table : {kBiOrders, kBiSessions, kBiMethods}) db.ensureTable(table);
        SqliteReadTransaction read(db.sql());
        for (const Json& row : db.sql().query("SELECT name FROM " + quoteIdentifier(kBiMethods) + " ORDER BY pk")) {
            if (row["name"].is_string()) choices.methods.push_back(textOf(row["name"]));
        }
        for (const Json& row : db.sql().query("SELECT DISTINCT user_name FROM " + quoteIdentifier(kBiSessions)))
            choices.users.push_back(row["user_name"].is_string() ? textOf(row["user_name"])
                                                                 : QString::fromLatin1(kUnknownUser));
        read.end();
    });
    // Text order by UTF-16 code units, each name once ("Unknown" may stand
    // for a missing name and a shift's own).
    std::sort(choices.users.begin(), choices.users.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    choices.users.erase(std::unique(choices.users.begin(), choices.users.end()), choices.users.end());
    return choices;
}

BiView BiFigures::view(const BiFilter& filter)
{
    BiView view;
    store_.withDatabase([&](AppDatabase& db) {
        for (const char* table : {kBiOrders, kBiSessions}) db.ensureTable(table);
        SqliteReadTransaction read(db.sql());
        view.days = daysOf(db.sql(), filter);
        view.tenders = tendersOf(db.sql(), filter);
        read.end();
    });
    return view;
}
