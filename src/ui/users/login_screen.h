#pragma once

#include "core/users/user.h"

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class BusyRing;
class NotificationService;
class PreferencesStore;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVariantAnimation;
class RoleService;
class UserService;
class VersionCheckService;

// The sign-in page for local accounts. On opening it restores the
// remembered user name and makes sure a fresh till has its default
// administrator and system roles. A successful sign-in replaces the page by
// the launcher, or by the restricted shift page for a user without
// dashboard, all-financial or administrator rights. After five failures for
// one user name each further try has to wait longer (UserService::
// checkSignIn); a try made too soon is refused with the seconds left.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    using LanguageCallback = std::function<void(const QString& languageCode)>;

    static constexpr const char* kRememberedUsernameKey = "remembered_username";

    struct Services {
        UserService& users;
        RoleService& roles;
        PreferencesStore& preferences;
        NotificationService& notifications;
        VersionCheckService& versions;
    };

    LoginScreen(LanguageCallback setLocale, Services services, QWidget* parent = nullptr);

    QLineEdit* usernameField() const { return username_; }
    QLineEdit* passwordField() const { return password_; }
    QCheckBox* rememberBox() const { return remember_; }
    QPushButton* loginButton() const { return login_; }
    QComboBox* languageBox() const { return language_; }
    QLabel* usernameError() const { return usernameError_; }
    QLabel* passwordError() const { return passwordError_; }
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    // The default administrator and roles are in place (or failed, logged).
    void defaultsReady();
    // A sign-in attempt has ended; succeeded is true when a user signed in.
    void signInFinished(bool succeeded);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the sign-in worker found: the user whose password matched, the
    // wait before the name may try again, or the error; signing him in
    // happens back on the UI thread.
    struct Attempt {
        std::optional<User> user;
        std::chrono::milliseconds wait{0};
        QString error;
    };

    void build();
    QLayout* buildWindowRow();
    QWidget* buildCard();
    void retranslate();
    void fitColumn();
    void setEntrance(double progress);
    bool validate();
    void handleLogin();
    void finishLogin(Attempt attempt);
    void land();
    void setLoading(bool loading);
    void togglePasswordShown();

    LanguageCallback setLocale_;
    Services services_;
    bool loading_ = false;
    bool passwordHidden_ = true;

    QWidget* column_ = nullptr;
    QToolButton* minimize_ = nullptr;
    QToolButton* close_ = nullptr;
    QComboBox* language_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* usernameLabel_ = nullptr;
    QLineEdit* username_ = nullptr;
    QLabel* usernameError_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* passwordError_ = nullptr;
    QAction* eye_ = nullptr;
    QCheckBox* remember_ = nullptr;
    QPushButton* login_ = nullptr;
    BusyRing* ring_ = nullptr;
    QLabel* version_ = nullptr;
    QVariantAnimation* entrance_ = nullptr;
};
