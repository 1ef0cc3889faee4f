#include "core/dashboard/bi_figures.h"

#include "core/common/time.h"
#include "core/dashboard/bi_orders_index.h"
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

// A sum of the index's whole millionths as an amount.
double amountOfUnits(const Json& value)
{
    return value.is_number_integer() ? static_cast<double>(value.get<long long>()) / BiOrdersIndex::kUnits : 0.0;
}

std::string biTable(const char* name) { return quoteIdentifier(name); }

// The filter over the index (see BiOrdersIndex): the days it sums whole, and
// the orders it reads one by one, those of the window's first and last days
// (which the window may cut) and those without a day of their own.
struct BiRows {
    // A condition on kDays and kDayTenders, empty when no day is summed whole
    // (a method is chosen: only its orders count).
    std::string wholeDays;
    SqlParams wholeDaysParams;
    // A FROM item of the orders read one by one, with the columns pk,
    // moment (local), sale, total and tax.
    std::string orders;
    SqlParams ordersParams;
};

BiRows biRowsOf(const BiFilter& filter)
{
    BiRows rows;
    const auto append = [](SqlParams& to, const SqlParams& from) { to.insert(to.end(), from.begin(), from.end()); };
    // The days whose orders are read one by one, and the tests of each.
    std::string scope = filter.method ? "1" : "day IS NULL";
    SqlParams scopeParams;
    std::string where = "1";
    SqlParams whereParams;
    if (filter.start || filter.end) {
        // Text bounds a day wider than the window, then the moments decide,
        // as over the orders' own date column. Every order of a local day
        // between the window's first and last is in it.
        const QDate lowDay = filter.start ? filter.start->toLocalTime().date().addDays(-1) : QDate(1, 1, 1);
        const QDate highDay = filter.end ? filter.end->toLocalTime().date().addDays(3) : QDate(9999, 12, 31);
        const QString lowText = lowDay.toString(QStringLiteral("yyyy-MM-dd"));
        const QString highText = highDay.toString(QStringLiteral("yyyy-MM-dd"));
        const QString from = filter.start ? Time::toLocalIso(*filter.start) : QString();
        const QString to =
            filter.end ? Time::toLocalIso(filter.end->addSecs(24 * 3600)) : QStringLiteral("9999-12-31T23:59:59.999");
        const QString firstDay = std::max(from.left(10), lowText);
        const QString lastDay = std::min(to.left(10), highText);
        where = "date_order >= ? AND date_order < ? AND moment >= ? AND moment <= ?";
        whereParams = {lowText, highText, from, to};
        scopeParams = {firstDay, lastDay};
        if (filter.method) {
            scope = "day BETWEEN ? AND ? OR day IS NULL";
        } else {
            scope = "day IN (?, ?) OR day IS NULL";
            rows.wholeDays = "day > ? AND day < ?";
            rows.wholeDaysParams = {firstDay, lastDay};
        }
    } else if (!filter.method) {
        rows.wholeDays = "1";
    }
    if (filter.method) {
        // Found through the method's lines of the same days, each part of
        // them one search of its index.
        const std::string lines = "SELECT order_pk FROM " + biTable(BiOrdersIndex::kTenders) + " WHERE method = ?";
        if (scopeParams.empty()) {
            where += " AND pk IN (" + lines + ")";
            whereParams.push_back(*filter.method);
        } else {
            where += " AND pk IN (" + lines + " AND day BETWEEN ? AND ? UNION ALL " + lines + " AND day IS NULL)";
            append(whereParams, {*filter.method, scopeParams[0], scopeParams[1], *filter.method});
        }
    }
    if (filter.user) {
        const std::string shift =
            " AND session_id IN (SELECT id FROM " + quoteIdentifier(kBiSessions) + " WHERE coalesce(user_name, ?) = ?)";
        const SqlParams shiftParams{QString::fromLatin1(BiFigures::kUnknownUser), *filter.user};
        where += shift;
        append(whereParams, shiftParams);
        if (!rows.wholeDays.empty()) {
            rows.wholeDays += shift;
            append(rows.wholeDaysParams, shiftParams);
        }
    }
    rows.orders = "(SELECT pk, moment, sale, total, tax FROM (SELECT pk, date_order, coalesce(moment, " +
                  SqlMoments::localMoment("date_order") + ") AS moment, session_id, sale, total, tax FROM " +
                  biTable(BiOrdersIndex::kOrders) + " WHERE " + scope + ") WHERE " + where + ")";
    rows.ordersParams = std::move(scopeParams);
    append(rows.ordersParams, whereParams);
    return rows;
}

// The statement over the days summed whole (select, from kDays or
// kDayTenders) and the orders read one by one (perOrder), with its values.
std::string biUnion(const BiRows& rows, const std::string& select, const char* table, const std::string& perOrder,
                    SqlParams& params)
{
    std::string sql;
    if (!rows.wholeDays.empty()) {
        sql = select + " FROM " + biTable(table) + " WHERE " + rows.wholeDays + " UNION ALL ";
        params = rows.wholeDaysParams;
    }
    params.insert(params.end(), rows.ordersParams.begin(), rows.ordersParams.end());
    return sql + perOrder;
}

std::vector<BiDay> daysOf(SqliteDatabase& sql, const BiRows& rows)
{
    SqlParams params;
    const std::string from = biUnion(rows, "SELECT day, orders, sales, revenue, tax", BiOrdersIndex::kDays,
                                     "SELECT substr(moment, 1, 10) AS day, 1 AS orders, sale AS sales, total AS "
                                     "revenue, tax FROM " +
                                         rows.orders,
                                     params);
    std::vector<BiDay> days;
    for (const Json& row : sql.query("SELECT day, SUM(orders) AS orders, SUM(sales) AS sales, SUM(revenue) AS "
                                     "revenue, SUM(tax) AS tax FROM (" +
                                         from + ") GROUP BY day ORDER BY day",
                                     params)) {
        const QDate day = QDate::fromString(textOf(row["day"]), Qt::ISODate);
        if (!day.isValid()) continue;
        days.push_back(BiDay{day, row.value("orders", 0), row.value("sales", 0), amountOfUnits(row["revenue"]),
                             amountOfUnits(row["tax"])});
    }
    return days;
}

std::vector<BiMethodTotal> tendersOf(SqliteDatabase& sql, const BiRows& rows)
{
    SqlParams params;
    const std::string from =
        biUnion(rows, "SELECT method, amount, first_met", BiOrdersIndex::kDayTenders,
                "SELECT t.method AS method, t.amount AS amount, t.first_met AS first_met FROM " + rows.orders +
                    " AS o JOIN " + biTable(BiOrdersIndex::kTenders) + " AS t ON t.order_pk = o.pk",
                params);
    struct Met {
        BiMethodTotal total;
        long long first = 0;
    };
    std::vector<Met> met;
    for (const Json& row :
         sql.query("SELECT method, SUM(amount) AS total, MIN(first_met) AS first FROM (" + from + ") GROUP BY method",
                   params)) {
        met.push_back({BiMethodTotal{textOf(row["method"]), amountOfUnits(row["total"])}, row.value("first", 0LL)});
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
        if (!db.sql().tableExists(BiOrdersIndex::kState)) BiOrdersIndex::ensure(db);
        const BiRows rows = biRowsOf(filter);
        SqliteReadTransaction read(db.sql());
        view.days = daysOf(db.sql(), rows);
        view.tenders = tendersOf(db.sql(), rows);
        read.end();
    });
    return view;
}
