/*
 * Gives dashboard tests a store, a fixed time and a window, with short helpers that append raw
 * records. A test first adds its orders, bills, shifts and methods, then passes a new screen to
 * show(), so the screen finds the data when it loads. Orders and bills share one id counter, while
 * shifts and payment methods take the id the test passes.
 */
#pragma once

#include "core/common/json.h"
#include "core/common/time.h"
#include "core/dashboard/dashboard_services.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The dashboard's figures over a till's store on a temporary folder, the
// clock fixed at kNow, English texts and a window to show a screen in.
class DashboardScreenTest : public ::testing::Test {
public:
    static inline const QDateTime kNow{QDate(2026, 3, 10), QTime(15, 0)};  // a Tuesday
    static constexpr qint64 kHour = 3600;
    static constexpr qint64 kDay = 24 * kHour;

    // Declared before the store reference, which binds to a member of it, and before the window.
    // Members are destroyed in reverse order, so the screens inside the window go while the
    // services they use still exist.
    TestGraph<DashboardServices, SettingsServices> graph;
    SimpleDatabaseService& store = graph.store;
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    QWidget window;
    long long nextId = 1;

    void SetUp() override
    {
        Clock::setFixed(kNow);
        store.initialize();
        graph.currencyFormat.setSymbol(QStringLiteral("SAR"));
        window.resize(1100, 760);
        // The layout installs itself on the window, which then owns it; show() relies on it being
        // there.
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }
    // The fixed time is shared state outside the fixture, so it has to be undone for the tests
    // that follow.
    void TearDown() override { Clock::reset(); }

    // Negative seconds lie in the past: at(-kHour) is 14:00 on 10 March 2026.
    static QString at(qint64 secondsFromNow) { return Time::toLocalIso(kNow.addSecs(secondsFromNow)); }

    void addOrder(const QString& date, const char* state, double total, double tax = 0, long long session = 1,
                  std::vector<std::pair<const char*, double>> tenders = {})
    {
        // Stays an empty array when no tenders are given, so the field is present in each order.
        Json payments = Json::array();
        for (const auto& [method, amount] : tenders)
            payments.push_back({{"payment_method", method}, {"amount", amount}});
        const long long id = nextId++;
        store.appendRecords("pos_orders", {Json{{"id", id},
                                                {"name", "Order " + std::to_string(id)},
                                                {"session_id", session},
                                                {"date_order", date},
                                                {"state", state},
                                                {"amount_total", total},
                                                {"amount_tax", tax},
                                                {"payments", payments},
                                                {"lines", Json::array()}}});
    }
    void addBill(const QString& date, const char* state, double total)
    {
        const long long id = nextId++;
        store.appendRecords("purchase_orders", {Json{{"id", id},
                                                     {"name", "BILL/" + std::to_string(id)},
                                                     {"order_date", date},
                                                     {"state", state},
                                                     {"amount_total", total}}});
    }
    void addShift(long long id, const char* userName)
    {
        Json shift{{"id", id}, {"name", "Shift " + std::to_string(id)}};
        // A null name leaves the field out altogether, which differs from storing an empty name.
        if (userName) shift["user_name"] = userName;
        store.appendRecords("pos_sessions", {shift});
    }
    void addMethod(long long id, const char* name)
    {
        store.appendRecords("payment_methods", {Json{{"id", id}, {"name", name}}});
    }

    // Puts the widget into the window and shows it.
    template <typename W>
    W* show(W* widget)
    {
        // Adding the widget to the layout makes the window its parent and owner, so tests do not
        // delete it.
        window.layout()->addWidget(widget);
        window.show();
        // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }
};
