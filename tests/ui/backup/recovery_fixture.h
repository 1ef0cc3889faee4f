/*
 * Sets up a data recovery screen over a test store with a fixed clock and a fake reset service,
 * and gives tests the means to drive it. SetUp prepares the clock and store; the test then signs
 * in, writes its data and calls open, which waits for the first listing. Actions go through run,
 * which waits for their end and the reload, while answerNext, called beforehand, leaves a timer
 * that clicks the confirmation when it appears. Waits run the Qt event loop and are bounded, so a
 * screen that never answers fails the test instead of hanging it.
 */
#pragma once

#include "core/backup/backup_services.h"
#include "core/cloud_seams/pos_sync_reset_service.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/inventory/inventory_services.h"
#include "core/l10n/localizations_scope.h"
#include "core/users/user_service.h"
#include "core/users/users_services.h"
#include "support/test_graph.h"
#include "ui/backup/data_recovery_screen.h"
#include "ui/backup/data_recovery_texts.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>

// A reset service that answers what the test sets; its inspection can be
// held until the test lets it go.
class FakeSyncReset : public PosSyncResetService {
public:
    PosResetReport inspection;
    PosResetReport reconciliation;
    // Atomic because the screen calls the service away from the test's thread, which reads the
    // counts in the meantime.
    std::atomic<int> inspections{0};
    std::atomic<int> reconciles{0};
    // Empty by default, and then inspect answers at once. A test that sets it must do so before
    // starting the reset.
    std::shared_future<void> hold;

    PosResetReport inspect() override
    {
        // Counted before the wait, so a test can tell that the inspection has started while it is
        // still held.
        ++inspections;
        // The limit of ten seconds lets the call end even if the test never releases it.
        if (hold.valid()) hold.wait_for(std::chrono::seconds(10));
        return inspection;
    }
    PosResetReport reconcile() override
    {
        ++reconciles;
        return reconciliation;
    }
};

// The data recovery screen over a fresh till: its store, backups, stock
// moves and an administrator signed in.
class RecoveryFixture : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 10000;
    // Snapshots written at this time are stamped 20250131_140509, the value that the tests expect
    // in file names.
    static inline const QDateTime kStart{QDate(2025, 1, 31), QTime(14, 5, 9)};

    void SetUp() override
    {
        // The clock is fixed before the store is initialized, so nothing the store stamps carries
        // the real time.
        Clock::setFixed(kStart);
        graph.store.initialize();
    }
    void TearDown() override
    {
        // The screen goes first, as it holds references to the graph's services. The clock is
        // shared by the whole process, so it is set back for the tests that follow.
        screen.reset();
        graph.users.logout();
        Clock::reset();
    }

    // Counts from kStart, not from the present setting: at(20) followed by at(22) gives 14:27:09,
    // not 14:47:09.
    void at(qint64 minutes) const { Clock::setFixed(kStart.addSecs(minutes * 60)); }

    void signIn(bool admin = true)
    {
        User user;
        user.username = QStringLiteral("boss");
        user.name = QStringLiteral("Boss");
        user.password = QStringLiteral("secret-1");
        user.isAdmin = admin;
        user.isActive = true;
        if (admin) user.accessRights = User::getAdminAccessRights();
        graph.users.createVerifiedUser(user);
        // A failed assertion here leaves just this function; the test itself runs on without a
        // user.
        ASSERT_TRUE(graph.users.signInVerified(user.username));
    }

    DataRecoveryScreen::Services services(bool withReset = true)
    {
        // Enrolment is passed as a function that reads the flag when called, so a test can change
        // it after the screen is built. A null reset stands for a till without that service.
        return DataRecoveryScreen::Services{graph.store,
                                            graph.backups,
                                            graph.productMoves,
                                            graph.users,
                                            [this] { return enrolled.load(); },
                                            withReset ? &reset : nullptr};
    }

    DataRecoveryScreen& open(bool withReset = true)
    {
        screen = std::make_unique<DataRecoveryScreen>(services(withReset));
        screen->resize(900, 900);
        // Listens before show, so a load that ends while the window is being exposed is still
        // counted.
        QSignalSpy loaded(screen.get(), &DataRecoveryScreen::versionsLoaded);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        // A refused user gets no load, so waiting for one would end in a failure.
        if (screen->allowed() && loaded.isEmpty()) {
            EXPECT_TRUE(loaded.wait(kWaitMs));
        }
        return *screen;
    }

    // Runs an action to its end, the reload after it included.
    void run(const std::function<void()>& action)
    {
        // Connected before the action starts, because an action may finish before its call
        // returns.
        QSignalSpy finished(screen.get(), &DataRecoveryScreen::actionFinished);
        action();
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(kWaitMs));
        }
        // The end of the action and the end of the reload are separate, so the listing can be
        // relied on after this second wait.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->isLoading(); }, kWaitMs));
    }

    // Answers the next confirmation, keeping its text when asked.
    static void answerNext(bool yes, QString* text = nullptr, QString* confirmLabel = nullptr)
    {
        onNextModal([yes, text, confirmLabel](QWidget* widget) {
            auto* dialog = qobject_cast<ConfirmationDialog*>(widget);
            // After the time limit the widget is null, or some other modal, and the test fails
            // here.
            ASSERT_NE(dialog, nullptr) << "no confirmation came";
            // The second label in the dialog holds its text. A change in the order of the dialog's
            // labels would break this and messageText.
            if (text) *text = dialog->findChildren<QLabel*>().at(1)->text();
            if (confirmLabel) *confirmLabel = dialog->confirmButton()->text();
            (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
        });
    }

    // Runs fn on the next modal window once it is shown; it polls from the
    // event loop and gives up after kWaitMs.
    static void onNextModal(std::function<void(QWidget*)> fn)
    {
        // Timer and deadline are on the heap because they outlive this call: the dialog appears
        // later, once the test has started its action.
        auto* poll = new QTimer(qApp);
        auto* deadline = new QElapsedTimer;
        deadline->start();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, fn] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!qobject_cast<ConfirmationDialog*>(modal) && deadline->elapsed() < kWaitMs) return;
            // Stopped before fn runs, since the deadline is about to be deleted and another tick
            // would read it. deleteLater keeps the timer, and with it this running function, alive
            // until control is back in the event loop.
            poll->stop();
            poll->deleteLater();
            delete deadline;
            fn(modal);
        });
        poll->start(5);
    }

    // Waits for a notice and copies its text at once, as the bar may close by itself. An empty
    // result means that none came in time.
    QString noticeText() const
    {
        QString seen;
        (void)QTest::qWaitFor(
            [&] {
                SnackBar* bar = SnackBar::current(screen.get());
                if (bar) seen = bar->text();
                return !seen.isEmpty();
            },
            kWaitMs);
        return seen;
    }

    // The text of a message or question.
    static QString messageText(const ConfirmationDialog& dialog)
    {
        return dialog.findChildren<QLabel*>().at(1)->text();
    }

    // The message the screen shows, once it is there.
    ConfirmationDialog* message() const
    {
        ConfirmationDialog* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = screen->findChild<ConfirmationDialog*>(QStringLiteral("recoveryMessage"));
                return found != nullptr;
            },
            kWaitMs);
        return found;
    }

    TestGraph<UsersServices, BackupServices, InventoryServices> graph;
    LocalizationsScope scope{nullptr};
    FakeSyncReset reset;
    std::atomic<bool> enrolled{false};
    // Declared last, so it is also destroyed before the services and the fake that it refers to.
    std::unique_ptr<DataRecoveryScreen> screen;
};
