/*
 * Builds the page under test on a service graph whose clock stands still, so stored dates are the
 * same on each run. Tests write rows with methodRow, set the enrolled and tendered members, then
 * call open and read the page back through namesOf. Both members reach the code under test through
 * lambdas, so a change made after open still counts at the next read.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/accounting/accounting_services.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/payments/payment_method_service.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"
#include "ui/payments/payment_methods_screen.h"

#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The payment methods page over a fresh store on a temporary folder, with
// the ledger, the settings and an enrolment the test decides.
class PaymentMethodsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 1), QTime(10, 30)));
        store.initialize();
    }
    void TearDown() override { Clock::reset(); }

    // A null configIds leaves the key out of the row, while an empty array is written as an empty
    // list, so tests can store the two cases apart.
    static Json methodRow(long long id, const char* name, const char* type, Json configIds = nullptr, int active = 1)
    {
        Json row{{"id", id}, {"name", name}, {"type", type}, {"is_active", active}, {"requires_customer", 0}};
        if (!configIds.is_null()) row["config_ids"] = configIds;
        return row;
    }

    // The caller owns the page and must let it go before the fixture ends, since the page works on
    // the fixture's services.
    std::unique_ptr<PaymentMethodsScreen> open()
    {
        auto screen = std::make_unique<PaymentMethodsScreen>(methods, settings, [this] { return enrolled; });
        screen->resize(900, 700);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen;
    }

    static QStringList namesOf(const std::vector<PaymentMethod>& shown)
    {
        QStringList names;
        for (const auto& m : shown) names << m.name;
        return names;
    }

    bool enrolled = false;
    QSet<QString> tendered;
    // Stands before the references below, which bind to its parts and so need it built first.
    TestGraph<AccountingServices, SettingsServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    AccountingService& accounting = graph.accounting;
    PreferencesStore& preferences = graph.preferences;
    SettingsService& settings = graph.settings;
    PaymentMethodService methods{store, accounting, [this] { return tendered; }};
    LocalizationsScope scope{nullptr};
};
