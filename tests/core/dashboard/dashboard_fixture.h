/*
 * Gives the dashboard tests a real store with the services on top of it, under a clock that stands
 * still. A test builds records with order and bill, stores them with add and reads the results
 * through figures or bi; viewText turns a view into two short strings that are easy to compare.
 * The dates and ages expected in the tests count from kNow, so moving it changes them.
 */
#pragma once

#include "core/common/json.h"
#include "core/common/time.h"
#include "core/dashboard/dashboard_services.h"
#include "core/data/simple_database_service.h"
#include "support/test_graph.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// A till's store on a temporary folder with the dashboard's figures, the
// clock fixed at kNow, and records of orders, bills, shifts and methods
// written as the stores write them.
struct DashboardTest : ::testing::Test {
    static inline const QDateTime kNow{QDate(2026, 3, 10), QTime(15, 0)};  // a Tuesday

    // Declared before the references below, because members are initialized in order and those
    // bind to parts of it.
    TestGraph<DashboardServices> graph;
    SimpleDatabaseService& store = graph.store;
    DashboardFigures& figures = graph.dashboardFigures;
    BiFigures& bi = graph.biFigures;
    // Shared by orders and bills. GoogleTest makes a new fixture for each test, so ids start at 1
    // again.
    long long nextId = 1;

    void SetUp() override
    {
        Clock::setFixed(kNow);
        store.initialize();
    }
    // The fixed clock is static state, and without this it would reach the tests that run
    // afterwards.
    void TearDown() override { Clock::reset(); }

    // Negative values lie in the past: at(-kHour) is 14:00 on 10 March.
    static QString at(qint64 secondsFromNow) { return Time::toLocalIso(kNow.addSecs(secondsFromNow)); }
    static constexpr qint64 kHour = 3600;
    static constexpr qint64 kDay = 24 * kHour;

    // An order record: tenders as (method, amount), lines as (product, qty).
    Json order(const QString& date, const char* state, double total, double tax = 0, long long session = 1,
               std::vector<std::pair<const char*, double>> tenders = {})
    {
        // The tenders are not checked against the total, so a test can store orders whose payments
        // do not add up to it.
        Json payments = Json::array();
        for (const auto& [method, amount] : tenders)
            payments.push_back({{"payment_method", method}, {"amount", amount}});
        // Taken at the call, so ids follow the order in which records are built, not stored.
        const long long id = nextId++;
        return Json{{"id", id},
                    {"name", "Order " + std::to_string(id)},
                    {"session_id", session},
                    {"date_order", date},
                    {"state", state},
                    {"amount_total", total},
                    {"amount_tax", tax},
                    {"payments", payments},
                    {"lines", Json::array()}};
    }
    Json bill(const QString& date, const char* state, double total)
    {
        const long long id = nextId++;
        return Json{{"id", id},
                    {"name", "BILL/" + std::to_string(id)},
                    {"order_date", date},
                    {"state", state},
                    {"amount_total", total}};
    }
    void add(const std::string& table, std::vector<Json> records) { store.appendRecords(table, records); }
    // The view as "MM-dd:orders/sales/revenue/tax ..." and "method:total ...".
    static std::pair<QString, QString> viewText(const BiView& view)
    {
        // Numbers are written with Qt's default of six significant digits, so sums compared
        // through this text should stay below a million. An empty view gives two empty strings.
        QStringList days;
        for (const BiDay& d : view.days)
            days << QStringLiteral("%1:%2/%3/%4/%5")
                        .arg(d.day.toString(QStringLiteral("MM-dd")))
                        .arg(d.orders)
                        .arg(d.sales)
                        .arg(d.revenue)
                        .arg(d.tax);
        QStringList tenders;
        for (const BiMethodTotal& t : view.tenders) tenders << t.method + QLatin1Char(':') + QString::number(t.total);
        return {days.join(QLatin1Char(' ')), tenders.join(QLatin1Char(' '))};
    }

    // Writes the records to a file and restores the table from it as a
    // snapshot would be.
    void restoreFrom(const std::string& table, const std::vector<Json>& rows)
    {
        const QString path = graph.home.path() + "/" + QString::fromStdString(table) + "_snapshot.json";
        QFile file(path);
        // A failure here returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(Json(rows).dump()));
        // Closed before the restore, so that the buffered text is in the file when the store reads
        // it.
        file.close();
        EXPECT_EQ(store.restoreTableVersion(table, path), rows.size());
    }
};
