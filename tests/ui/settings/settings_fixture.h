#pragma once

#include "core/backup/backup_service.h"
#include "core/backup/backup_services.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/shell/shell_services.h"
#include "core/shell/startup_plugins.h"
#include "core/users/role_service.h"
#include "core/users/signed_in_user.h"
#include "core/users/user_service.h"
#include "core/users/users_services.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "ui/settings/reset_app_data_action.h"
#include "ui/settings/settings_screen.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// The settings screens over a fresh till on a temporary folder: its store,
// preferences, backups (never uploaded), users (with a cheap password hash)
// and notifications, from the service graph, with file dialogs that answer
// what the test says.
class SettingsFixture : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 10000;

    void TearDown() override
    {
        users.logout();
        StartupPlugins::instance().clear();
    }

    // What the file dialogs answer; empty is a cancelled dialog.
    QString imageAnswer;
    QString fileAnswer;
    QString folderAnswer;
    QString saveAnswer;
    bool enrolled = false;
    QStringList openedLinks;

    SettingsScreen::Services services()
    {
        FilePickers pickers;
        pickers.image = [this](QWidget*) { return imageAnswer; };
        pickers.openFile = [this](QWidget*, const QString&, const QString&) { return fileAnswer; };
        pickers.folder = [this](QWidget*, const QString&) { return folderAnswer; };
        pickers.saveFile = [this](QWidget*, const QString&, const QString&, const QString&) { return saveAnswer; };
        return SettingsScreen::Services{settings,
                                        users,
                                        backups,
                                        store,
                                        notifications,
                                        graph.versions,
                                        [this] { return enrolled; },
                                        [this](const QUrl& url) {
                                            openedLinks << url.toString();
                                            return true;
                                        },
                                        pickers,
                                        ResetAppDataAction::freshStoreDefaults(graph.startupPlugins, users, roles)};
    }

    // A shown settings screen.
    SettingsScreen& openScreen()
    {
        screen = std::make_unique<SettingsScreen>(services());
        screen->resize(1280, 900);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return *screen;
    }

    // Stores an administrator (or a plain user) with this password and signs him in.
    void signIn(const QString& username, const QString& password, bool admin = true)
    {
        User user;
        user.username = username;
        user.name = username;
        user.password = password;
        user.isAdmin = admin;
        user.isActive = true;
        if (admin) user.accessRights = User::getAdminAccessRights();
        users.createVerifiedUser(user);
        ASSERT_TRUE(users.signInVerified(username));
    }

    // The text of the snack bar shown over the widget's window, once one is
    // shown that satisfies `wanted`; empty when none came in time.
    static QString waitForMessage(QWidget* over, const std::function<bool(const QString&)>& wanted)
    {
        QString seen;
        (void)QTest::qWaitFor(
            [&] {
                SnackBar* bar = SnackBar::current(over);
                if (bar && wanted(bar->text())) seen = bar->text();
                return !seen.isEmpty();
            },
            kWaitMs);
        return seen;
    }
    static QString waitForMessageStarting(QWidget* over, const QString& start)
    {
        return waitForMessage(over, [&](const QString& text) { return text.startsWith(start); });
    }

    // Runs fn on the next modal dialog of type Dialog once it is shown. It
    // polls from the event loop (never waits inside one), so a dialog opened
    // by a nested loop is found too; it gives up after kWaitMs.
    template <typename Dialog, typename Fn>
    static void onNextDialog(Fn fn)
    {
        auto* poll = new QTimer(qApp);
        auto* deadline = new QElapsedTimer;
        deadline->start();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, fn] {
            Dialog* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog && deadline->elapsed() < kWaitMs) return;
            poll->stop();
            poll->deleteLater();
            delete deadline;
            ASSERT_NE(dialog, nullptr) << "no dialog came";
            fn(*dialog);
        });
        poll->start(5);
    }

    // Waits until no modal dialog is shown (the work behind a busy dialog ended).
    static bool waitForNoDialog()
    {
        return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kWaitMs);
    }

    TestGraph<UsersServices, BackupServices, ShellServices> graph;
    TempDataFolder& home = graph.home;
    LocalizationsScope scope{nullptr};
    SimpleDatabaseService& store = graph.store;
    PreferencesStore& preferences = graph.preferences;
    SettingsService& settings = graph.settings;
    // The graph's backups, but never uploaded.
    BackupService backups{store, preferences, [](const BackupInfo&, const QString&) {
                              return Json{{"success", false}, {"skipped", true}};
                          }};
    SignedInUser& signedIn = graph.signedInUser;
    CashierSession& cashier = graph.cashierSession;
    RoleService& roles = graph.roles;
    UserService& users = graph.users;
    NotificationService& notifications = graph.notifications;
    std::unique_ptr<SettingsScreen> screen;
};
