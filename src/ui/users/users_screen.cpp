#include "ui/users/users_screen.h"

#include "core/common/async_run.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/users/role_service.h"
#include "core/users/user_service.h"
#include "ui/shell/navigator.h"
#include "ui/users/reset_password_dialog.h"
#include "ui/users/user_card.h"
#include "ui/users/user_form_dialog.h"
#include "ui/users/users_look.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

enum Page { loadingPage = 0, listPage = 1, emptyPage = 2 };

QString errorText(const std::exception& e) { return PosError::messageOf(e); }

}  // namespace

UsersScreen::UsersScreen(UserService& users, RoleService& roles, QWidget* parent)
    : QWidget(parent),
      users_(users),
      roles_(roles)
{
    UsersLook::followTheme(this, QStringLiteral("usersScreen"));
    build();
    retranslate();
    loadUsers();
}

void UsersScreen::build()
{
    new_ = new QPushButton(this);
    new_->setObjectName(QStringLiteral("newButton"));
    new_->setIcon(UsersLook::icon(QStringLiteral("add"), 18, Qt::white));
    new_->setCursor(Qt::PointingHandCursor);
    connect(new_, &QPushButton::clicked, this, [this] { showUserDialog(); });
    testUsers_ = new QPushButton(this);
    testUsers_->setObjectName(QStringLiteral("testUsersButton"));
    testUsers_->setCursor(Qt::PointingHandCursor);
    UsersLook::outline(testUsers_);
    connect(testUsers_, &QPushButton::clicked, this, &UsersScreen::createTestUsers);
    refresh_ = UsersLook::iconButton(QStringLiteral("refresh"), 22, UsersLook::colors().secondaryText, QString(), this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh_, &QToolButton::clicked, this, &UsersScreen::loadUsers);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addWidget(new_);
    bar->addWidget(testUsers_);
    bar->addStretch(1);
    bar->addWidget(refresh_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setMinimumHeight(40);
    search_->setClearButtonEnabled(true);
    search_->addAction(UsersLook::icon(QStringLiteral("search"), 20, UsersLook::kGrey), QLineEdit::LeadingPosition);
    searchDelay_.setSingleShot(true);
    searchDelay_.setInterval(kSearchDelayMs);
    connect(search_, &QLineEdit::textChanged, &searchDelay_, qOverload<>(&QTimer::start));
    connect(&searchDelay_, &QTimer::timeout, this, [this] { filterUsers(search_->text()); });

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(UsersLook::colors().primary, pages_));

    scroll_ = ListPages::scrollArea(pages_);
    scroll_->setObjectName(QStringLiteral("usersList"));
    // Cards are built a page at a time, as the list is scrolled.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &UsersScreen::showMore,
            Qt::QueuedConnection);
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &UsersScreen::showMore,
            Qt::QueuedConnection);
    listHost_ = new QWidget;
    list_ = new QVBoxLayout(listHost_);
    list_->setContentsMargins(4, 0, 4, 8);
    list_->setSpacing(8);
    list_->addStretch(1);
    scroll_->setWidget(listHost_);
    pages_->addWidget(scroll_);

    auto* empty = new QWidget(pages_);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* people = new QLabel(empty);
    people->setPixmap(UsersLook::pixmap(QStringLiteral("people"), 64, UsersLook::kGrey, devicePixelRatioF()));
    people->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(people);
    empty_ = new QLabel(empty);
    empty_->setObjectName(QStringLiteral("emptyText"));
    empty_->setProperty("role", QStringLiteral("secondary"));
    empty_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(empty_);
    emptyColumn->addStretch(2);
    pages_->addWidget(empty);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);
    column->addLayout(bar);
    column->addWidget(search_);
    column->addWidget(pages_, 1);
}

void UsersScreen::retranslate()
{
    new_->setText(L::in(this).newButton());
    testUsers_->setText(L::in(this).createTestUsers());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).searchUsersByNameUsernameOrEmail());
    empty_->setText(searchText_.isEmpty() ? L::in(this).noUsersFound() : L::in(this).noUsersMatchYourSearch());
}

void UsersScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        if (!loading_) rebuildCards();
    }
    QWidget::changeEvent(event);
}

QList<UserCard*> UsersScreen::cards() const
{
    QList<UserCard*> shown;
    const std::size_t count = std::min(filtered_.size(), limit_);
    for (std::size_t k = 0; k < count; ++k) shown << cards_[filtered_[k]];
    return shown;
}

UserFormDialog* UsersScreen::userDialog() const { return userDialog_; }

ResetPasswordDialog* UsersScreen::passwordDialog() const { return passwordDialog_; }

ConfirmationDialog* UsersScreen::deleteDialog() const { return deleteDialog_; }

QString UsersScreen::emptyText() const { return pages_->currentIndex() == emptyPage ? empty_->text() : QString(); }

void UsersScreen::offerTestUsers()
{
    // Test accounts with known passwords are an administrator's decision.
    const std::optional<User> signedIn = users_.currentUser();
    testUsers_->setVisible(signedIn && signedIn->isAdmin);
}

void UsersScreen::loadUsers()
{
    loading_ = true;
    pages_->setCurrentIndex(loadingPage);
    offerTestUsers();
    std::vector<User> users;
    std::vector<Role> roles;
    try {
        for (const Json& row : users_.getAllUsers()) users.push_back(User::fromJson(row));
        roles = roles_.getRoles();
    } catch (const std::exception& e) {
        loading_ = false;
        showFiltered();
        const AppLocalizations* texts = &AppLocalizations::in(this);
        fail(texts->errorLoadingUsers(errorText(e)));
        Q_EMIT loaded();
        return;
    }
    allUsers_ = std::move(users);
    roleList_ = std::move(roles);
    roleIndex_.clear();
    for (std::size_t i = 0; i < roleList_.size(); ++i) {
        if (roleList_[i].id && !roleIndex_.contains(*roleList_[i].id)) roleIndex_.insert(*roleList_[i].id, i);
    }
    // The search text is not applied again: the whole list shows until the
    // text next changes.
    filtered_.clear();
    for (std::size_t i = 0; i < allUsers_.size(); ++i) filtered_.push_back(i);
    loading_ = false;
    rebuildCards();
    Q_EMIT loaded();
}

void UsersScreen::filterUsers(const QString& text)
{
    searchText_ = text;
    filtered_.clear();
    const QString wanted = text.toLower();
    for (std::size_t i = 0; i < allUsers_.size(); ++i) {
        const User& user = allUsers_[i];
        if (wanted.isEmpty() || user.name.toLower().contains(wanted) || user.username.toLower().contains(wanted) ||
            user.email.toLower().contains(wanted)) {
            filtered_.push_back(i);
        }
    }
    retranslate();
    if (!loading_) showFiltered();
}

QString UsersScreen::getUserRoleDisplay(const User& user) const
{
    if (user.isAdmin) return L::in(this).administrator();
    if (user.roleId) {
        const auto it = roleIndex_.constFind(*user.roleId);
        if (it != roleIndex_.constEnd()) return roleList_[*it].name;
    }
    return L::in(this).customPermissions();
}

void UsersScreen::rebuildCards()
{
    // A card may be the one whose action is running: it goes later.
    for (UserCard* card : cards_) {
        if (!card) continue;
        card->hide();
        list_->removeWidget(card);
        card->deleteLater();
    }
    cards_.assign(allUsers_.size(), nullptr);
    showFiltered();
}

void UsersScreen::showFiltered()
{
    limit_ = kPageSize;
    showWindow();
}

void UsersScreen::showWindow()
{
    const std::size_t count = std::min(filtered_.size(), limit_);
    std::vector<bool> wanted(cards_.size(), false);
    for (std::size_t k = 0; k < count; ++k) wanted[filtered_[k]] = true;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (cards_[i] && !wanted[i]) cards_[i]->hide();
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = filtered_[k];
        if (!cards_[index]) cards_[index] = buildCard(index);
        cards_[index]->show();
    }
    if (loading_) return;
    pages_->setCurrentIndex(filtered_.empty() ? emptyPage : listPage);
}

void UsersScreen::showMore()
{
    if (limit_ >= filtered_.size()) return;
    // Another page once the end of what is shown comes near.
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() < bar->maximum() - bar->pageStep()) return;
    limit_ += kPageSize;
    showWindow();
}

UserCard* UsersScreen::buildCard(std::size_t index)
{
    const User& user = allUsers_[index];
    auto* card = new UserCard(user, getUserRoleDisplay(user), listHost_);
    connect(card, &UserCard::editRequested, this, [this, card] { showUserDialog(card->user()); });
    connect(card, &UserCard::resetRequested, this, [this, card] { resetPassword(card->user()); });
    connect(card, &UserCard::toggleRequested, this, [this, card] { toggleUserStatus(card->user()); });
    connect(card, &UserCard::deleteRequested, this, [this, card] { deleteUser(card->user()); });
    // Cards stand in the order of the users, whichever were built first.
    const auto before = std::count_if(cards_.begin(), cards_.begin() + static_cast<std::ptrdiff_t>(index),
                                      [](const UserCard* c) { return c != nullptr; });
    list_->insertWidget(static_cast<int>(before), card);
    return card;
}

void UsersScreen::showUserDialog(const std::optional<User>& user)
{
    if (userDialog_) return;
    auto* dialog = new UserFormDialog(user, roleList_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    userDialog_ = dialog;
    connect(dialog, &UserFormDialog::submitted, this, &UsersScreen::saveUser);
    dialog->open();
}

void UsersScreen::saveUser(const User& user)
{
    QPointer<UserFormDialog> dialog = userDialog_;
    if (!dialog) return;
    const bool edit = dialog->isEdit();
    dialog->setBusy(true);
    // A new password is hashed, which takes a while: off this thread.
    perform(
        edit ? Where::here : Where::pool,
        [users = &users_, user, edit, notFound = L::in(this).userNotFound()] {
            if (!edit)
                users->createUser(user);
            else if (!users->updateUser(user.id.value_or(0), user))
                throw PosError(notFound);  // deleted meanwhile: nothing was stored
        },
        [this, dialog, user, edit](const QString& error) {
            if (!error.isEmpty()) {
                // The form stays open with what was typed, to be put right.
                if (dialog) dialog->setBusy(false);
                failWith(error);
                return;
            }
            if (dialog) dialog->accept();
            const AppLocalizations* texts = &AppLocalizations::in(this);
            if (edit)
                succeed(texts->userUpdatedSuccessfully(user.name));
            else
                succeed(texts->userCreatedSuccessfully(user.name));
            loadUsers();
        });
}

void UsersScreen::deleteUser(const User& user)
{
    if (deleteDialog_ || !user.id) return;
    const AppLocalizations* question = &AppLocalizations::in(this);
    auto* dialog = new ConfirmationDialog(this, L::in(this).deleteUser(), question->deleteUserConfirmation(user.name),
                                          L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    deleteDialog_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, user] {
        // Here: deleting oneself signs out, which belongs to this thread.
        perform(
            Where::here, [users = &users_, id = *user.id] { users->deleteUser(id); },
            [this, user](const QString& error) {
                if (!error.isEmpty()) return failWith(error);
                const AppLocalizations* texts = &AppLocalizations::in(this);
                succeed(texts->userDeletedSuccessfully(user.name));
                // Whoever deleted his own account is signed out: back to the sign-in.
                Navigator* navigator = Navigator::of(this);
                if (!users_.currentUser() && navigator) {
                    navigator->goHome();
                    return;
                }
                loadUsers();
            });
    });
    dialog->open();
}

void UsersScreen::toggleUserStatus(const User& user)
{
    if (!user.id) return;
    perform(
        Where::here, [users = &users_, id = *user.id] { users->toggleUserStatus(id); },
        [this, user](const QString& error) {
            if (!error.isEmpty()) return failWith(error);
            // Told by the state the card showed before the change.
            const AppLocalizations* texts = &AppLocalizations::in(this);
            if (user.isActive)
                succeed(texts->userDeactivated(user.name));
            else
                succeed(texts->userActivated(user.name));
            loadUsers();
        });
}

void UsersScreen::resetPassword(const User& user)
{
    if (passwordDialog_ || !user.id) return;
    auto* dialog = new ResetPasswordDialog(user.name, user.username, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    passwordDialog_ = dialog;
    connect(dialog, &ResetPasswordDialog::passwordChosen, this, [this, user](const QString& password) {
        if (password.isEmpty()) return;
        perform(
            Where::pool, [users = &users_, id = *user.id, password] { users->resetPassword(id, password); },
            [this, user](const QString& error) {
                if (!error.isEmpty()) return failWith(error);
                // The list is not read again.
                const AppLocalizations* texts = &AppLocalizations::in(this);
                succeed(texts->passwordResetFor(user.name));
            });
    });
    dialog->open();
}

void UsersScreen::createTestUsers()
{
    perform(
        Where::pool, [users = &users_] { users->createOrUpdateTestUsers(); },
        [this](const QString& error) {
            if (!error.isEmpty()) {
                const AppLocalizations* texts = &AppLocalizations::in(this);
                fail(texts->errorWithTestUsers(error));
                return;
            }
            loadUsers();
            succeed(L::in(this).testUsersCreatedUpdatedSnack());
        });
}

void UsersScreen::perform(Where where, std::function<void()> work, std::function<void(const QString& error)> done)
{
    const auto attempt = [](const std::function<void()>& run) -> QString {
        try {
            run();
            return QString();
        } catch (const std::exception& e) {
            return errorText(e);
        }
    };
    if (where == Where::here) {
        done(attempt(work));
        Q_EMIT actionFinished();
        return;
    }
    ++pending_;
    const auto apply = [this, done = std::move(done)](const QString& error) {
        --pending_;
        done(error);
        Q_EMIT actionFinished();
    };
    AsyncRun::run(
        this, [attempt, work = std::move(work)] { return attempt(work); }, apply);
}

void UsersScreen::failWith(const QString& error) { fail(L::in(this).error() + QStringLiteral(": ") + error); }

void UsersScreen::succeed(const QString& message) { SnackBar::showColored(this, message, UsersLook::kGreen); }

void UsersScreen::fail(const QString& message) { SnackBar::showColored(this, message, UsersLook::kRed); }
