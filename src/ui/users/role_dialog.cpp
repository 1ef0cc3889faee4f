/*
 * Runs a modal form over a working copy of a role's permissions and stores the result through the
 * role service. The checklist replaces permissions_ on a change, while name and description are
 * read from their fields when saving. save() validates, assembles a fresh Role, then updates the
 * stored one if the original has an id and creates one otherwise. A refusal frees the buttons and
 * leaves the form open; success closes it, reports on the parent page and runs the callback last.
 */
#include "ui/users/role_dialog.h"

#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/users/role_service.h"
#include "ui/users/form_buttons.h"
#include "ui/users/permission_checklist.h"
#include "ui/users/users_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace {

using L = AppLocalizations;

}  // namespace

// The keys are listed with the value false, so a new role names them without granting anything
// until a box is ticked.
RightsMap RoleDialog::startingPermissions()
{
    return RightsMap::allOf(
        {QStringLiteral("pos.dashboard"), QStringLiteral("pos.access"), QStringLiteral("pos.session.open"),
         QStringLiteral("pos.session.close"), QStringLiteral("pos.session.view"), QStringLiteral("pos.financial.all"),
         QStringLiteral("pos.operations.create_order"), QStringLiteral("pos.operations.change_price"),
         QStringLiteral("pos.operations.apply_discount"), QStringLiteral("pos.operations.refund"),
         QStringLiteral("inventory.access"), QStringLiteral("inventory.view"), QStringLiteral("sales.access"),
         QStringLiteral("purchasing.access"), QStringLiteral("accounting.access"), QStringLiteral("system.settings")},
        false);
}

// role_ is declared before permissions_ and is therefore set first, which the last initializer
// relies on. An edit works on a copy of the role's map, so cancelling leaves role_ as it was.
RoleDialog::RoleDialog(RoleService& roles, std::optional<Role> role, AfterSave afterSave, QWidget* parent)
    : QDialog(parent),
      roles_(roles),
      role_(std::move(role)),
      afterSave_(std::move(afterSave)),
      permissions_(role_ ? role_->permissions : startingPermissions())
{
    UsersLook::followTheme(this, QStringLiteral("roleDialog"), UsersLook::Surface::dialog);
    setModal(true);
    const bool edit = role_.has_value();
    const QString title = edit ? L::in(this).editRole() : L::in(this).createNewRole();
    setWindowTitle(title);
    setMinimumWidth(560);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setProperty("role", QStringLiteral("heading"));
    close_ = UsersLook::iconButton(QStringLiteral("close"), 20, UsersLook::colors().secondaryText, QString(), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    connect(close_, &QToolButton::clicked, this, &QDialog::reject);
    // The field pointers have no value before this call. It, the checklist box and the buttons
    // must all come before the layout below, which uses what they create.
    buildFields();

    auto* permissionsHeading = new QLabel(L::in(this).permissions(), this);
    permissionsHeading->setProperty("role", QStringLiteral("title"));
    auto* helper = new QLabel(L::in(this).selectRolePermissionsHelper(), this);
    helper->setProperty("role", QStringLiteral("secondary"));
    helper->setWordWrap(true);
    QWidget* box = buildChecklistBox();

    buttons_ = new FormButtons(L::in(this).cancel(), edit ? L::in(this).saveChanges() : L::in(this).createRole(),
                               UsersLook::Tone::blue, this);
    // Cancel and the close button both end in reject(), so neither stores anything nor runs the
    // callback.
    connect(buttons_->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons_->saveButton(), &QPushButton::clicked, this, &RoleDialog::save);

    using namespace LayoutBuilder;
    Column{
        Row{Stretched{heading, 1}, close_},
        Space{8},
        UsersLook::fieldLabel(L::in(this).roleName(), this),
        name_,
        nameError_,
        Space{4},
        UsersLook::fieldLabel(L::in(this).description(), this),
        description_,
        descriptionError_,
        Space{8},
        permissionsHeading,
        helper,
        box,
        Space{8},
        buttons_,
    }
        .margins(24, 18, 24, 18)
        .spacing(6)
        .attachTo(this);
}

void RoleDialog::buildFields()
{
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("roleNameField"));
    name_->setPlaceholderText(L::in(this).roleNameHint());
    name_->setMinimumHeight(38);
    nameError_ = UsersLook::errorLabel(this);
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("roleDescriptionField"));
    description_->setPlaceholderText(L::in(this).roleDescriptionHint());
    description_->setTabChangesFocus(true);
    // Room for two lines of text plus 24 pixels: a line spacing of 17 gives 2 * 17 + 24 = 58.
    description_->setFixedHeight(2 * description_->fontMetrics().lineSpacing() + 24);
    descriptionError_ = UsersLook::errorLabel(this);
    // A new role leaves both fields empty, with their hints showing.
    if (!role_) return;
    name_->setText(role_->name);
    description_->setPlainText(role_->description);
    if (role_->isSystem) {
        // A disabled field still returns its text, so validate() and save() read a system role's
        // name in the usual way.
        name_->setEnabled(false);
        name_->addAction(UsersLook::icon(QStringLiteral("lock"), 18, UsersLook::kGrey), QLineEdit::TrailingPosition);
    }
}

QWidget* RoleDialog::buildChecklistBox()
{
    // Made without a parent: setWidget() below gives it to the scroll area, which then owns it.
    checklist_ = new PermissionChecklist(permissions_);
    // The map received replaces permissions_ as a whole. save() takes it from there and does not
    // ask the checklist.
    connect(checklist_, &PermissionChecklist::changed, this, [this](const RightsMap& map) { permissions_ = map; });
    auto* box = new QScrollArea(this);
    box->setObjectName(QStringLiteral("checklistBox"));
    box->setProperty("plain", true);
    box->setFixedHeight(300);
    // The checklist is resized with the box, which suits the horizontal scroll bar being switched
    // off; only the height scrolls.
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setWidget(checklist_);
    return box;
}

QPushButton* RoleDialog::cancelButton() const { return buttons_->cancelButton(); }

QPushButton* RoleDialog::saveButton() const { return buttons_->saveButton(); }

// Checks both fields before returning, so two empty ones show both errors at once, and a corrected
// one loses its error on the next try. Text made of blanks alone counts as empty.
bool RoleDialog::validate()
{
    const bool nameOk = !name_->text().trimmed().isEmpty();
    nameError_->setText(L::in(this).roleNameRequired());
    nameError_->setVisible(!nameOk);
    const bool descriptionOk = !description_->toPlainText().trimmed().isEmpty();
    descriptionError_->setText(L::in(this).descriptionRequired());
    descriptionError_->setVisible(!descriptionOk);
    return nameOk && descriptionOk;
}

void RoleDialog::save()
{
    // The busy test comes first: a further click while a save is under way neither validates nor
    // stores again.
    if (buttons_->isBusy() || !validate()) return;
    buttons_->setBusy(true);
    Role role;
    // Stays without an id for a new role, and also for a given role that has none.
    role.id = role_ ? role_->id : std::nullopt;
    role.name = name_->text().trimmed();
    role.description = description_->toPlainText().trimmed();
    role.permissions = permissions_;
    // The form offers no choice here: an edit carries the flag over and a new role is a custom
    // one.
    role.isSystem = role_ && role_->isSystem;
    // An edit keeps the role's creation time.
    if (role_) role.createdAt = role_->createdAt;
    role.updatedAt = Clock::now();
    // The form is closed by the time success is reported, so messages go to its parent; a form
    // without a parent has only itself.
    QWidget* page = parentWidget() ? parentWidget() : this;
    // Shared by both ways to fail, a role no longer found and an exception. Clearing the busy
    // state lets the user correct the values and save again.
    const auto refused = [this, page](const QString& message) {
        buttons_->setBusy(false);
        SnackBar::showColored(page, L::in(this).error() + QStringLiteral(": ") + message, UsersLook::kRed);
    };
    try {
        // A role deleted meanwhile is not updated: nothing was stored.
        if (role_ && role_->id && !roles_.updateRole(*role_->id, role)) return refused(L::in(this).roleNotFound());
        // The counterpart of the update above: for a given role exactly one of the two calls is
        // made.
        if (!role_ || !role_->id) roles_.createRole(role);
    } catch (const std::exception& e) {
        return refused(PosError::messageOf(e));
    }
    // Saving does not touch role_, so this repeats the choice made above.
    const bool created = !role_ || !role_->id;
    // Closes the form before the callback runs. Under delete-on-close Qt destroys the dialog
    // later, from the event loop, so its members can still be used below.
    accept();
    SnackBar::showColored(page, created ? L::in(this).roleCreatedSuccessfully() : L::in(this).roleUpdatedSuccessfully(),
                          UsersLook::kGreen);
    if (afterSave_) afterSave_();
}
