#pragma once

#include "core/accounting/accounting_services.h"
#include "core/accounting/journal_entry.h"
#include "core/common/time.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/settings_services.h"
#include "support/test_graph.h"
#include "ui/accounting/accounting_dashboard_screen.h"
#include "ui/widgets/bidi_text.h"

#include <QLabel>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The accounting dashboard over the ledger of a fresh temporary folder with
// the default chart of accounts, the clock fixed and the currency symbol
// "EGP".
class AccountingDashboardFixture : public ::testing::Test {
protected:
    static constexpr int kLoadWaitMs = 10000;
    const QDateTime now{QDate(2025, 3, 1), QTime(10, 30)};

    TestGraph<AccountingServices, SettingsServices> graph;
    LocalizationsScope scope{nullptr};

    void SetUp() override
    {
        Clock::setFixed(now);
        graph.store.initialize();
        graph.accounting.initDefaultData();
        graph.settings.setServerCurrency(QStringLiteral("EGP"), QStringLiteral("EGP"), QStringLiteral("before"), 2);
    }
    void TearDown() override { Clock::reset(); }

    // A posted entry of two lines: amount from credit to debit.
    void post(const char* debit, const char* credit, double amount, const QDateTime& date, const char* state = "posted")
    {
        JournalEntry e;
        e.date = date;
        e.state = QString::fromLatin1(state);
        e.memo = QStringLiteral("dashboard");
        JournalLine in;
        in.accountCode = QString::fromLatin1(debit);
        in.debit = amount;
        JournalLine out;
        out.accountCode = QString::fromLatin1(credit);
        out.credit = amount;
        e.lines = {in, out};
        graph.journalEntries.createEntry(e);
    }

    // Waits until the screen's load running now has ended.
    static void waitLoaded(AccountingDashboardScreen& screen)
    {
        if (!screen.isLoading()) return;
        QSignalSpy loaded(&screen, &AccountingDashboardScreen::loaded);
        ASSERT_TRUE(loaded.wait(kLoadWaitMs));
    }

    std::unique_ptr<AccountingDashboardScreen> open()
    {
        auto screen = std::make_unique<AccountingDashboardScreen>(graph.accountingReports, graph.currencyFormat);
        screen->resize(1000, 640);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        waitLoaded(*screen);
        return screen;
    }

    // The amount a card shows, without the marks that keep it left to right.
    static QString amountOf(const AccountingDashboardScreen& screen, const char* card)
    {
        return BidiText::withoutMarks(screen.amountLabel(QString::fromLatin1(card))->text());
    }
};
