#pragma once

#include "core/l10n/localizations_scope.h"
#include "core/shell/notification_service.h"
#include "core/shell/shell_services.h"
#include "snack_text.h"
#include "support/user_stores.h"
#include "ui/shell/navigator.h"
#include "ui/users/login_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

// A login page as the home of a page stack, over the service graph of a
// fresh temporary folder, with its entrance finished and its defaults in place.
class LoginFixture : public ::testing::Test, protected UserStoresOf<ShellServices> {
protected:
    void SetUp() override
    {
        Navigator::setLauncherBuilder([] {
            auto* launcher = new QLabel(QStringLiteral("launcher"));
            launcher->setObjectName(QStringLiteral("launcher"));
            return launcher;
        });
    }
    void TearDown() override { Navigator::setLauncherBuilder({}); }

    LoginScreen* open()
    {
        navigator.resize(1280, 720);
        navigator.setHomeBuilder([this] {
            auto* page = new LoginScreen([this](const QString& code) { languages << code; },
                                         {users, roles, prefs, notifications, graph.versions});
            QSignalSpy ready(page, &LoginScreen::defaultsReady);
            EXPECT_TRUE(ready.wait(10000));
            if (auto* entrance = page->findChild<QVariantAnimation*>()) entrance->setCurrentTime(entrance->duration());
            return page;
        });
        navigator.goHome();
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return qobject_cast<LoginScreen*>(navigator.top());
    }

    // Types the credentials and signs in with the button; waits for the answer.
    bool signIn(LoginScreen* page, const QString& username, const QString& password)
    {
        page->usernameField()->setText(username);
        page->passwordField()->setText(password);
        QSignalSpy finished(page, &LoginScreen::signInFinished);
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        EXPECT_TRUE(finished.wait(10000));
        return finished.value(0).value(0).toBool();
    }

    // Waits until the page stack shows another page than the login.
    QWidget* landed()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !qobject_cast<LoginScreen*>(navigator.top()); }, 3000));
        return navigator.top();
    }

    PreferencesStore& prefs = graph.preferences;
    NotificationService& notifications = graph.notifications;
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    QStringList languages;
    Navigator navigator;
};
