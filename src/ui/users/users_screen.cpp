/*
 * Shows the user accounts as cards over one shared state: listing_ holds the users, the roles, the
 * search result and how much of it is shown, while cards_ holds one slot per user of listing_.
 * loadUsers reads the stores into listing_, rebuildCards empties the slots to match, and
 * showWindow builds or shows the cards the current window needs. Searching and scrolling only move
 * that window. Changes to accounts go through perform, which turns a thrown exception into a text
 * for the callback; saving, deleting, switching and creating test users then load the list again,
 * while a password reset does not.
 */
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

// These are positions in body_.pages, so they must follow the order in which build() adds the
// pages to the stack.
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
    // Comes last because it switches pages and fills the list that build() made. The read ends
    // before the constructor returns, so this first loaded() fires before a caller can connect to
    // it; isLoading() is already false by then.
    loadUsers();
}

void UsersScreen::build()
{
    bar_.newUser = new QPushButton(this);
    bar_.newUser->setObjectName(QStringLiteral("newButton"));
    bar_.newUser->setIcon(UsersLook::icon(QStringLiteral("add"), 18, Qt::white));
    bar_.newUser->setCursor(Qt::PointingHandCursor);
    connect(bar_.newUser, &QPushButton::clicked, this, [this] { showUserDialog(); });
    bar_.testUsers = new QPushButton(this);
    bar_.testUsers->setObjectName(QStringLiteral("testUsersButton"));
    bar_.testUsers->setCursor(Qt::PointingHandCursor);
    UsersLook::outline(bar_.testUsers);
    connect(bar_.testUsers, &QPushButton::clicked, this, &UsersScreen::createTestUsers);
    bar_.refresh =
        UsersLook::iconButton(QStringLiteral("refresh"), 22, UsersLook::colors().secondaryText, QString(), this);
    bar_.refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(bar_.refresh, &QToolButton::clicked, this, &UsersScreen::loadUsers);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addWidget(bar_.newUser);
    bar->addWidget(bar_.testUsers);
    bar->addStretch(1);
    bar->addWidget(bar_.refresh);

    bar_.search = new QLineEdit(this);
    bar_.search->setObjectName(QStringLiteral("searchField"));
    bar_.search->setMinimumHeight(40);
    bar_.search->setClearButtonEnabled(true);
    bar_.search->addAction(UsersLook::icon(QStringLiteral("search"), 20, UsersLook::kGrey), QLineEdit::LeadingPosition);
    searchDelay_.setSingleShot(true);
    searchDelay_.setInterval(kSearchDelayMs);
    // Each change restarts the single-shot timer, so only a pause filters: keys at 0, 100 and 150
    // ms give one search at 350 ms. The text is read when the timer ends, not when the key is
    // struck.
    connect(bar_.search, &QLineEdit::textChanged, &searchDelay_, qOverload<>(&QTimer::start));
    connect(&searchDelay_, &QTimer::timeout, this, [this] { filterUsers(bar_.search->text()); });

    body_.pages = new QStackedWidget(this);
    body_.pages->addWidget(ListPages::loading(UsersLook::colors().primary, body_.pages));

    body_.scroll = ListPages::scrollArea(body_.pages);
    body_.scroll->setObjectName(QStringLiteral("usersList"));
    // Cards are built a page at a time, as the list is scrolled.
    connect(body_.scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &UsersScreen::showMore,
            Qt::QueuedConnection);
    // A new range can bring the end of the list near without any scrolling, so it asks for more
    // cards too. Both connections are queued because showMore adds widgets to the layout whose
    // change may have moved the bar; it must run after that change, not inside it.
    connect(body_.scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &UsersScreen::showMore,
            Qt::QueuedConnection);
    body_.listHost = new QWidget;
    body_.list = new QVBoxLayout(body_.listHost);
    body_.list->setContentsMargins(4, 0, 4, 8);
    body_.list->setSpacing(8);
    // The stretch stays last and keeps a short list packed at the top. buildCard inserts by the
    // number of cards before it, so a new card lands ahead of the stretch.
    body_.list->addStretch(1);
    body_.scroll->setWidget(body_.listHost);
    body_.pages->addWidget(body_.scroll);

    auto* empty = new QWidget(body_.pages);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* people = new QLabel(empty);
    people->setPixmap(UsersLook::pixmap(QStringLiteral("people"), 64, UsersLook::kGrey, devicePixelRatioF()));
    people->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(people);
    body_.emptyText = new QLabel(empty);
    body_.emptyText->setObjectName(QStringLiteral("emptyText"));
    body_.emptyText->setProperty("role", QStringLiteral("secondary"));
    body_.emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(body_.emptyText);
    emptyColumn->addStretch(2);
    body_.pages->addWidget(empty);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);
    column->addLayout(bar);
    column->addWidget(bar_.search);
    column->addWidget(body_.pages, 1);
}

void UsersScreen::retranslate()
{
    bar_.newUser->setText(L::in(this).newButton());
    bar_.testUsers->setText(L::in(this).createTestUsers());
    bar_.refresh->setToolTip(L::in(this).refresh());
    bar_.search->setPlaceholderText(L::in(this).searchUsersByNameUsernameOrEmail());
    // The wording depends on the search as well as the language, which is why filterUsers calls
    // this method too.
    body_.emptyText->setText(listing_.searchText().isEmpty() ? L::in(this).noUsersFound()
                                                             : L::in(this).noUsersMatchYourSearch());
}

void UsersScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // A card is given its role text when it is built, so a new language needs new cards. The
        // users are not read again, but the list goes back to its first page.
        if (!loading_) rebuildCards();
    }
    QWidget::changeEvent(event);
}

QList<UserCard*> UsersScreen::cards() const
{
    QList<UserCard*> shown;
    // The slots looked up here are filled, because showWindow builds a card for every position
    // below shownCount().
    for (std::size_t k = 0; k < listing_.shownCount(); ++k) shown << cards_[listing_.found()[k]];
    return shown;
}

UserFormDialog* UsersScreen::userDialog() const { return userDialog_; }

ResetPasswordDialog* UsersScreen::passwordDialog() const { return passwordDialog_; }

ConfirmationDialog* UsersScreen::deleteDialog() const { return deleteDialog_; }

QString UsersScreen::emptyText() const
{
    return body_.pages->currentIndex() == emptyPage ? body_.emptyText->text() : QString();
}

void UsersScreen::offerTestUsers()
{
    // Test accounts with known passwords are an administrator's decision.
    const std::optional<User> signedIn = users_.currentUser();
    // Decided again at each load, so the button follows a change of the signed-in user or his
    // rights only when the list is next read. With nobody signed in it is hidden.
    bar_.testUsers->setVisible(signedIn && signedIn->isAdmin);
}

void UsersScreen::loadUsers()
{
    loading_ = true;
    body_.pages->setCurrentIndex(loadingPage);
    offerTestUsers();
    // Both reads go into locals first. If either throws, even after some rows were converted,
    // listing_ keeps the earlier users and cards_ still matches it.
    std::vector<User> users;
    std::vector<Role> roles;
    try {
        for (const Json& row : users_.getAllUsers()) users.push_back(User::fromJson(row));
        roles = roles_.getRoles();
    } catch (const std::exception& e) {
        // Must be cleared before showFiltered, since showWindow does not leave the loading page
        // while it is set. What shows then is the list from the last good read, or the empty page
        // if there was none.
        loading_ = false;
        showFiltered();
        const AppLocalizations* texts = &AppLocalizations::in(this);
        fail(texts->errorLoadingUsers(errorText(e)));
        Q_EMIT loaded();
        return;
    }
    // The search text is not applied again: the whole list shows until the
    // text next changes.
    listing_.setRead(std::move(users), std::move(roles));
    // From setRead until rebuildCards the slots of cards_ still belong to the former users, so
    // nothing may look up a card between the two. The flag is cleared first so that the rebuild
    // can turn to the list page.
    loading_ = false;
    rebuildCards();
    Q_EMIT loaded();
}

void UsersScreen::filterUsers(const QString& text)
{
    listing_.search(text);
    // Starting or clearing a search changes which empty text applies, so it is set before the page
    // may turn to it.
    retranslate();
    if (!loading_) showFiltered();
}

QString UsersScreen::getUserRoleDisplay(const User& user) const
{
    // The administrator flag wins over a role. A user with neither, or whose role is not found in
    // the list read, is shown as having custom permissions.
    if (user.isAdmin) return L::in(this).administrator();
    if (const Role* role = listing_.roleOf(user)) return role->name;
    return L::in(this).customPermissions();
}

void UsersScreen::rebuildCards()
{
    // A card may be the one whose action is running: it goes later.
    for (UserCard* card : cards_) {
        // A null slot is a user whose card was never scrolled or searched into view.
        if (!card) continue;
        // Deletion waits for the event loop, so the card is hidden and taken out of the layout at
        // once. Left in, it would shift the positions at which buildCard inserts the new cards.
        card->hide();
        body_.list->removeWidget(card);
        card->deleteLater();
    }
    // One empty slot per user, in the same order, so that an index from found() serves both
    // listing_.users() and cards_.
    cards_.assign(listing_.users().size(), nullptr);
    showFiltered();
}

void UsersScreen::showFiltered()
{
    listing_.showFirstPage();
    showWindow();
}

// Makes the visible cards equal to the first shownCount() entries of found(). With five users,
// found() = {1, 3} and a count of 2, cards 0, 2 and 4 are hidden if they exist, and 1 and 3 are
// built if needed and shown. Hidden cards are kept, so a later search that finds them again does
// not build them anew.
void UsersScreen::showWindow()
{
    const std::size_t count = listing_.shownCount();
    const std::vector<std::size_t>& found = listing_.found();
    std::vector<bool> wanted(cards_.size(), false);
    for (std::size_t k = 0; k < count; ++k) wanted[found[k]] = true;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (cards_[i] && !wanted[i]) cards_[i]->hide();
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = found[k];
        if (!cards_[index]) cards_[index] = buildCard(index);
        cards_[index]->show();
    }
    // While a load is running the loading page stays in front; loadUsers clears the flag before it
    // comes here.
    if (loading_) return;
    body_.pages->setCurrentIndex(found.empty() ? emptyPage : listPage);
}

void UsersScreen::showMore()
{
    if (!listing_.hasMore()) return;
    // Another page once the end of what is shown comes near.
    const QScrollBar* bar = body_.scroll->verticalScrollBar();
    // More cards come within one page step of the end: with a maximum of 1000 and a step of 400,
    // nothing happens at 599 and the next page is added from 600 on. A list that fits without
    // scrolling has a maximum of 0 and passes at once.
    if (bar->value() < bar->maximum() - bar->pageStep()) return;
    listing_.showMore();
    showWindow();
}

UserCard* UsersScreen::buildCard(std::size_t index)
{
    const User& user = listing_.users()[index];
    auto* card = new UserCard(user, getUserRoleDisplay(user), body_.listHost);
    // The card is both sender and captured pointer, so these handlers end with it and the pointer
    // cannot outlive the card.
    connect(card, &UserCard::editRequested, this, [this, card] { showUserDialog(card->user()); });
    connect(card, &UserCard::resetRequested, this, [this, card] { resetPassword(card->user()); });
    connect(card, &UserCard::toggleRequested, this, [this, card] { toggleUserStatus(card->user()); });
    connect(card, &UserCard::deleteRequested, this, [this, card] { deleteUser(card->user()); });
    // Cards stand in the order of the users, whichever were built first.
    const auto before = std::count_if(cards_.begin(), cards_.begin() + static_cast<std::ptrdiff_t>(index),
                                      [](const UserCard* c) { return c != nullptr; });
    // Counts the cards already built for earlier users, hidden ones included, since those keep
    // their place in the layout. With cards for users 0, 1 and 5, the one for user 3 gets position
    // 2, between 1 and 5.
    body_.list->insertWidget(static_cast<int>(before), card);
    return card;
}

void UsersScreen::showUserDialog(const std::optional<User>& user)
{
    // One form at a time. The QPointer turns null when the closed dialog is deleted, which allows
    // the next one. Without a user the form creates an account, with one it edits that account.
    if (userDialog_) return;
    auto* dialog = new UserFormDialog(user, listing_.roles(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    userDialog_ = dialog;
    connect(dialog, &UserFormDialog::submitted, this, &UsersScreen::saveUser);
    dialog->open();
}

void UsersScreen::saveUser(const User& user)
{
    // A guarded copy for the callback: the form may be closed and deleted while the pool still
    // works, so it is checked again before use. userDialog_ itself could point to a newer form by
    // then.
    QPointer<UserFormDialog> dialog = userDialog_;
    if (!dialog) return;
    const bool edit = dialog->isEdit();
    // Keeps the form busy until the outcome is known; only a failure releases it, as success
    // closes it.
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
            // Reached only when the store took the change. The form closes first, then the message
            // shows and the list is read again, so the card comes from the store and not from the
            // form.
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
    // The store deletes by id, so a user without one is passed over. A second question is not
    // opened over the first.
    if (deleteDialog_ || !user.id) return;
    const AppLocalizations* question = &AppLocalizations::in(this);
    auto* dialog = new ConfirmationDialog(this, L::in(this).deleteUser(), question->deleteUserConfirmation(user.name),
                                          L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    deleteDialog_ = dialog;
    // The user is captured by value because a reload or a language change may delete his card
    // while the question is open.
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
                // After one's own deletion there is no current user, and the list is not read
                // again. Without a navigator the page falls through to the ordinary reload.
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
    // Runs to its end before returning. The reload inside the callback retires the very card whose
    // signal is being handled, which works because rebuildCards only schedules the deletion.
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
        // An empty choice ends here: no store call is made and actionFinished is not emitted.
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
            // On failure the list is left as it is. The text has its own wording for test users
            // instead of the general one of failWith.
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
    // Captures nothing of the page, so it can run on a pool thread. Work must not touch widgets
    // either; it returns only the failure's text, and exceptions not derived from std::exception
    // are not caught.
    const auto attempt = [](const std::function<void()>& run) -> QString {
        try {
            run();
            return QString();
        } catch (const std::exception& e) {
            return errorText(e);
        }
    };
    // Work, callback and signal are all finished when perform returns, and pending_ is not
    // touched.
    if (where == Where::here) {
        done(attempt(work));
        Q_EMIT actionFinished();
        return;
    }
    // Raised here and lowered in apply, both on the page's thread, so a plain int is enough. Two
    // overlapping calls take it 0, 1, 2, 1, 0.
    ++pending_;
    const auto apply = [this, done = std::move(done)](const QString& error) {
        // Lowered before the callback, so that done and the listeners of actionFinished no longer
        // count this call as running.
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
