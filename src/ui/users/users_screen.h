#pragma once

#include "core/users/role.h"
#include "core/users/user.h"
#include "core/users/user_list_state.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class ConfirmationDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ResetPasswordDialog;
class RoleService;
class UserCard;
class UserFormDialog;
class UserService;

// The back-office page on which local user accounts are listed, searched,
// created, edited, switched on and off, given a new password and deleted.
// The page asks no right itself: the user store refuses what the signed-in
// user may not do, and the page shows the refusal. Deleting oneself signs
// one out and returns to the sign-in.
//
// Store calls that hash a password run on the thread pool; the page shows
// their outcome when they end, unless it has been closed meanwhile.
class UsersScreen : public QWidget {
    Q_OBJECT
public:
    // Typing in the search field filters the list once the typing rests.
    static constexpr int kSearchDelayMs = 200;
    // Cards are built this many at a time, the next ones as the list is
    // scrolled near its end.
    static constexpr std::size_t kPageSize = UserListState::kPageSize;

    UsersScreen(UserService& users, RoleService& roles, QWidget* parent = nullptr);

    QPushButton* newButton() const { return bar_.newUser; }
    // Offered to an administrator only.
    QPushButton* testUsersButton() const { return bar_.testUsers; }
    QToolButton* refreshButton() const { return bar_.refresh; }
    QLineEdit* searchField() const { return bar_.search; }
    // The cards shown, in list order (the first pages of the list).
    QList<UserCard*> cards() const;
    // The text of the empty list; empty while cards show.
    QString emptyText() const;
    bool isLoading() const { return loading_; }
    // Store calls still running.
    int pendingActions() const { return pending_; }

    // The dialogs open now, or null.
    UserFormDialog* userDialog() const;
    ResetPasswordDialog* passwordDialog() const;
    ConfirmationDialog* deleteDialog() const;

Q_SIGNALS:
    // Users and roles were read again (or the read failed, with its message).
    void loaded();
    // A store call started by an action ended and its outcome is shown.
    void actionFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void loadUsers();
    void filterUsers(const QString& text);
    void showUserDialog(const std::optional<User>& user = std::nullopt);
    void saveUser(const User& user);
    void deleteUser(const User& user);
    void toggleUserStatus(const User& user);
    void resetPassword(const User& user);
    void createTestUsers();
    QString getUserRoleDisplay(const User& user) const;

    // Drops every card (the users were read again) and shows the list.
    void rebuildCards();
    // Shows the list from its first page.
    void showFiltered();
    void showWindow();
    void showMore();
    UserCard* buildCard(std::size_t index);
    void offerTestUsers();
    enum class Where { here, pool };
    // Runs a store call on this thread or on the thread pool; done gets the
    // failure's text (empty on success) here, unless the page is gone by
    // then. Either way actionFinished follows.
    void perform(Where where, std::function<void()> work, std::function<void(const QString& error)> done);
    void succeed(const QString& message);
    void fail(const QString& message);
    // "Error: " and the failure's text.
    void failWith(const QString& error);

    UserService& users_;
    RoleService& roles_;
    UserListState listing_;
    bool loading_ = true;
    int pending_ = 0;

    // The bar's buttons and the search below them.
    struct Bar {
        QPushButton* newUser = nullptr;
        QPushButton* testUsers = nullptr;
        QToolButton* refresh = nullptr;
        QLineEdit* search = nullptr;
    };
    Bar bar_;
    QTimer searchDelay_;
    // The body: loading, the scrolled list of cards, or the empty text.
    struct Body {
        QStackedWidget* pages = nullptr;
        QScrollArea* scroll = nullptr;
        QWidget* listHost = nullptr;
        QVBoxLayout* list = nullptr;
        QLabel* emptyText = nullptr;
    };
    Body body_;
    std::vector<UserCard*> cards_;  // per user of listing_; null until built
    QPointer<UserFormDialog> userDialog_;
    QPointer<ResetPasswordDialog> passwordDialog_;
    QPointer<ConfirmationDialog> deleteDialog_;
};
