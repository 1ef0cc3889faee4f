/*
 * Shows the roles as two lists of cards and rebuilds both from the store after each successful
 * change. The stack has two pages: 0 for loading and 1 for the lists. loadRoles() reads the roles
 * into the two vectors, showRoles() turns them into cards, and loaded() is emitted on success and
 * on failure alike. A card's action opens a dialog without waiting for it; the dialog's outcome
 * leads back to loadRoles(). Two guarded pointers keep a second dialog of the same kind from
 * opening.
 */
#include "ui/users/roles_management_screen.h"

#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/users/role_service.h"
#include "ui/users/role_card.h"
#include "ui/users/role_dialog.h"
#include "ui/users/users_look.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Makes the heading without text; retranslate() fills it in. The colour is written into the style
// sheet once, when the label is made.
QLabel* sectionHeading(const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 16px; font-weight: bold; }")
                             .arg(UsersLook::css(UsersLook::tone(color))));
    return label;
}

// Empties a list of cards in the layout and in the member that tracks them, so that neither keeps
// a pointer to a card about to go.
void clearCards(QList<RoleCard*>& cards, QVBoxLayout* list)
{
    for (RoleCard* card : cards) {
        // Removing a widget from a layout neither hides nor deletes it. Without this the old card
        // would stay painted until the event loop carries out deleteLater().
        card->hide();
        list->removeWidget(card);
        card->deleteLater();
    }
    cards.clear();
}

}  // namespace

// The order matters: retranslate() writes to labels that build() creates, and loadRoles() needs
// the pages and list layouts. The first load runs here, before the constructor returns.
RolesManagementScreen::RolesManagementScreen(RoleService& roles, QWidget* parent) : QWidget(parent), roles_(roles)
{
    UsersLook::followTheme(this, QStringLiteral("rolesManagementScreen"));
    build();
    retranslate();
    loadRoles();
}

void RolesManagementScreen::build()
{
    pages_ = new QStackedWidget(this);
    // Added first and so page 0; the scroll area added at the end of build() becomes page 1.
    // loadRoles() switches by these numbers.
    pages_->addWidget(ListPages::loading(UsersLook::colors().primary, pages_));

    auto* scroll = ListPages::scrollArea(pages_);
    // Has no parent yet; the scroll area takes ownership in setWidget() below.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    title_ = new QLabel(content);
    title_->setProperty("role", QStringLiteral("heading"));
    create_ = new QPushButton(content);
    create_->setObjectName(QStringLiteral("createRoleButton"));
    create_->setIcon(UsersLook::icon(QStringLiteral("add"), 18, Qt::white));
    create_->setCursor(Qt::PointingHandCursor);
    connect(create_, &QPushButton::clicked, this, [this] { showRoleDialog(); });
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(create_);
    column->addLayout(titleRow);
    column->addSpacing(12);

    // Heading, hint and cards share one widget, so showRoles() can hide the whole section with one
    // call when there are no system roles.
    systemSection_ = new QWidget(content);
    auto* systemColumn = new QVBoxLayout(systemSection_);
    systemColumn->setContentsMargins(0, 0, 0, 12);
    systemColumn->setSpacing(8);
    systemHeading_ = sectionHeading(UsersLook::kPurple, systemSection_);
    systemHint_ = new QLabel(systemSection_);
    systemHint_->setProperty("role", QStringLiteral("secondary"));
    systemHint_->setWordWrap(true);
    systemColumn->addWidget(systemHeading_);
    systemColumn->addWidget(systemHint_);
    systemList_ = new QVBoxLayout;
    systemList_->setSpacing(8);
    systemColumn->addLayout(systemList_);
    column->addWidget(systemSection_);

    // Placed directly in the column, so this heading stays when there are no custom roles and
    // stands above the card that says so.
    customHeading_ = sectionHeading(UsersLook::kBlue, content);
    column->addWidget(customHeading_);
    noCustom_ = new QFrame(content);
    noCustom_->setObjectName(QStringLiteral("noCustomRoles"));
    noCustom_->setProperty("card", true);
    auto* noCustomColumn = new QVBoxLayout(noCustom_);
    noCustomColumn->setContentsMargins(24, 28, 24, 28);
    noCustomColumn->setSpacing(8);
    auto* people = new QLabel(noCustom_);
    people->setPixmap(UsersLook::pixmap(QStringLiteral("people"), 48, UsersLook::kGrey, devicePixelRatioF()));
    people->setAlignment(Qt::AlignCenter);
    noCustomText_ = new QLabel(noCustom_);
    noCustomText_->setAlignment(Qt::AlignCenter);
    QFont bold = noCustomText_->font();
    bold.setBold(true);
    noCustomText_->setFont(bold);
    noCustomHint_ = new QLabel(noCustom_);
    noCustomHint_->setProperty("role", QStringLiteral("secondary"));
    noCustomHint_->setAlignment(Qt::AlignCenter);
    noCustomHint_->setWordWrap(true);
    noCustomColumn->addWidget(people);
    noCustomColumn->addWidget(noCustomText_);
    noCustomColumn->addWidget(noCustomHint_);
    column->addWidget(noCustom_);
    customList_ = new QVBoxLayout;
    customList_->setSpacing(8);
    column->addLayout(customList_);
    // Takes the spare height, which keeps a short list at the top.
    column->addStretch(1);

    scroll->setWidget(content);
    pages_->addWidget(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages_);
}

// Sets the fixed texts of the page, so that build() needs none and a change of language can run
// this again on the same widgets.
void RolesManagementScreen::retranslate()
{
    title_->setText(L::in(this).rolesManagement());
    create_->setText(L::in(this).createCustomRole());
    systemHeading_->setText(L::in(this).systemRoles());
    systemHint_->setText(L::in(this).systemRolesHint());
    customHeading_->setText(L::in(this).customRoles());
    noCustomText_->setText(L::in(this).noCustomRolesYet());
    noCustomHint_->setText(L::in(this).createCustomRoleHint());
}

void RolesManagementScreen::changeEvent(QEvent* event)
{
    // Qt sends this event when translators change. The base class still gets it, like the events
    // not handled here.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

QList<RoleCard*> RolesManagementScreen::systemCards() const { return systemCards_; }

QList<RoleCard*> RolesManagementScreen::customCards() const { return customCards_; }

RoleDialog* RolesManagementScreen::roleDialog() const { return roleDialog_; }

ConfirmationDialog* RolesManagementScreen::deleteDialog() const { return deleteDialog_; }

// isHidden() reads the card's own state. isVisible() would also be false while the page or its
// stack is not on screen, and the answer would then be null by mistake.
QWidget* RolesManagementScreen::noCustomRolesCard() const { return noCustom_->isHidden() ? nullptr : noCustom_; }

void RolesManagementScreen::loadRoles()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    try {
        // Both lists are read into locals before either member is replaced. If the second call
        // throws, the system roles just read are dropped too, and the two members still stem from
        // the same load.
        std::vector<Role> system = roles_.getSystemRoles();
        std::vector<Role> custom = roles_.getCustomRoles();
        systemRoles_ = std::move(system);
        customRoles_ = std::move(custom);
    } catch (const std::exception& e) {
        // The lists keep what they held.
        loading_ = false;
        // Returns to the list page with the cards of the last good load, so a failed reload does
        // not leave the page on loading.
        pages_->setCurrentIndex(1);
        SnackBar::showColored(this, L::in(this).errorLoadingRoles(PosError::messageOf(e)), UsersLook::kRed);
        Q_EMIT loaded();
        return;
    }
    // Cleared before loaded() goes out, so a slot that asks isLoading() gets false.
    loading_ = false;
    showRoles();
    pages_->setCurrentIndex(1);
    Q_EMIT loaded();
}

// Builds all cards anew from the two vectors instead of comparing old with new. Clearing comes
// first, or the roles would appear twice after a reload.
void RolesManagementScreen::showRoles()
{
    clearCards(systemCards_, systemList_);
    clearCards(customCards_, customList_);
    systemSection_->setVisible(!systemRoles_.empty());
    // The handler holds its own copy of the role. A reference into the vector would dangle once a
    // later load replaces it. The empty braces are the missing delete action.
    for (const Role& role : systemRoles_) {
        auto* card = new RoleCard(
            role, [this, role] { showRoleDialog(role); }, {}, systemSection_);
        systemList_->addWidget(card);
        systemCards_ << card;
    }
    noCustom_->setVisible(customRoles_.empty());
    // The scrolled content widget, which also carries the layout that holds the custom cards.
    QWidget* host = noCustom_->parentWidget();
    for (const Role& role : customRoles_) {
        auto* card = new RoleCard(
            role, [this, role] { showRoleDialog(role); }, [this, role] { deleteRole(role); }, host);
        customList_->addWidget(card);
        customCards_ << card;
    }
}

// Without a role the dialog creates one, which is how the create button calls it; a card passes
// its role to be edited.
void RolesManagementScreen::showRoleDialog(const std::optional<Role>& role)
{
    // The pointer turns null by itself when the closed dialog is destroyed, so until then a
    // further request does nothing.
    if (roleDialog_) return;
    // The page does not wait for the dialog; a save reads the roles again.
    auto* dialog = new RoleDialog(
        roles_, role, [this] { loadRoles(); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    roleDialog_ = dialog;
    dialog->open();
}

// Asks first and deletes only on acceptance; a rejected dialog changes nothing. A role without an
// id is turned away at once, because the handler below is given the id's value.
void RolesManagementScreen::deleteRole(const Role& role)
{
    if (deleteDialog_ || !role.id) return;
    auto* dialog = new ConfirmationDialog(this, L::in(this).deleteRole(), L::in(this).deleteRoleConfirmation(role.name),
                                          L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    deleteDialog_ = dialog;
    // The dialog belongs to the page: a closed page asks nothing more.
    connect(dialog, &QDialog::accepted, this, [this, id = *role.id] {
        // Only the id was copied into this handler, as the role belongs to a card that may have
        // been replaced while the question was open.
        try {
            roles_.deleteRole(id);
        } catch (const std::exception& e) {
            SnackBar::showColored(this, L::in(this).errorDeletingRole(PosError::messageOf(e)), UsersLook::kRed);
            // Leaves the cards as they are, since after a failure there is nothing new to read.
            return;
        }
        SnackBar::showColored(this, L::in(this).roleDeletedSuccessfully(), UsersLook::kGreen);
        // The card is not removed by hand: the reload rebuilds both lists and brings up the card
        // for no custom roles if the last one went.
        loadRoles();
    });
    dialog->open();
}
