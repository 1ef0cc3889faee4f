/*
 * Shows a modal form over a copy of a user, or over blank values, and hands the edited copy back
 * by signal. The flags, the role and the rights live in members that the click handlers change at
 * once, while the text fields are read on saving. A new role or administrator flag replaces the
 * rights map first and then redraws from it: showRights sets the ticks, showSections the visible
 * parts. Both need the widgets buildForm creates, so the constructor loads the members, builds the
 * form and redraws last. Saving runs validate, then emits submitted without closing the dialog.
 */
#include "ui/users/user_form_dialog.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/users/access_rights.h"
#include "ui/users/form_buttons.h"
#include "ui/users/rights_grid.h"
#include "ui/users/users_look.h"
#include "ui/widgets/layout_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace {

using L = AppLocalizations;

QLabel* secondary(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("secondary"));
    label->setWordWrap(true);
    return label;
}

// A check box with its title and a line under it.
QWidget* flagTile(QCheckBox* box, const QString& line, QWidget* parent)
{
    auto* tile = new QWidget(parent);
    QFont bold = box->font();
    bold.setWeight(QFont::DemiBold);
    box->setFont(bold);
    auto* note = secondary(line, tile);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    note->setFont(small);
    // Under the title, past the box, on either side.
    using namespace LayoutBuilder;
    // The box was created with the form as parent; the layout moves it into the tile, so that
    // title and note travel together.
    Column{box, Row{Space{26}, Stretched{note, 1}}}.noMargins().spacing(0).attachTo(tile);
    return tile;
}

}  // namespace

UserFormDialog::UserFormDialog(std::optional<User> user, std::vector<Role> roles, QWidget* parent)
    : QDialog(parent),
      user_(std::move(user)),
      roles_(std::move(roles))
{
    UsersLook::followTheme(this, QStringLiteral("userFormDialog"), UsersLook::Surface::dialog);
    setModal(true);
    // The members must hold the user's values before buildForm runs, because the role box and both
    // flag boxes take their first state from them. For a new user the member defaults stay:
    // active, no administrator, no role.
    if (user_) {
        admin_ = user_->isAdmin;
        active_ = user_->isActive;
        roleId_ = user_->roleId;
        rights_ = user_->accessRights;
    } else {
        rights_ = User::getDefaultAccessRights();
    }

    const QString title = user_ ? L::in(this).editUser() : L::in(this).createNewUser();
    setWindowTitle(title);
    setMinimumWidth(560);

    // The form has no parent until setWidget hands it to the scroll area, which then owns it.
    form_ = buildForm(title);
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form_);

    // The button row sits outside the scroll area, so it stays in view however long the form gets.
    buttons_ = new FormButtons(L::in(this).cancel(), user_ ? L::in(this).update() : L::in(this).create(),
                               UsersLook::Tone::green, this);
    buttons_->setContentsMargins(24, 8, 24, 16);
    connect(buttons_->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons_->saveButton(), &QPushButton::clicked, this, &UserFormDialog::saveUser);

    LayoutBuilder::Column{LayoutBuilder::Stretched{scroll, 1}, buttons_}.noMargins().spacing(0).attachTo(this);

    // The ticks and the visible sections are settled before the height, since hidden sections do
    // not count in the form's size hint.
    showRights();
    showSections();
    fitHeight();
}

QWidget* UserFormDialog::buildForm(const QString& title)
{
    using namespace LayoutBuilder;
    auto* form = new QWidget;
    auto* heading = new QLabel(title, form);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setProperty("role", QStringLiteral("heading"));

    QLayout* username = labelledField(form, L::in(this).username(), "usernameField", false, username_);
    // For an edit password_ stays null, and validate relies on that to skip the password check.
    QLayout* password = user_ ? nullptr : labelledField(form, L::in(this).password(), "passwordField", true, password_);
    QLayout* fullName = labelledField(form, L::in(this).fullName(), "fullNameField", false, fullName_);
    QLayout* email = labelledField(form, L::in(this).userInfoEmail(), "emailField", false, email_);
    if (user_) {
        username_->setText(user_->username);
        fullName_->setText(user_->name);
        email_->setText(user_->email);
    }
    // The builders store roleSection_ and adminPanel_ in members that the column below reads, so
    // they have to run before it.
    buildRoleSection(form);
    QLayout* flags = buildFlags(form);

    auto* rightsHeading = new QLabel(L::in(this).accessRights(), form);
    rightsHeading->setProperty("role", QStringLiteral("title"));
    buildAdminPanel(form);
    grid_ = buildAccessRightsGrid();

    Column{
        heading,   Space{10},     username,     password ? Item(password) : Item(nullptr),
        fullName,  email,         roleSection_, flags,
        Space{10}, rightsHeading, Space{4},     adminPanel_,
        grid_,     Stretch{},
    }
        .margins(24, 18, 24, 12)
        .spacing(4)
        .attachTo(form);
    return form;
}

// Writes the new line edit into the member passed by reference and records it in fields_ together
// with its error label. That pairing is how validate and errorOf find the message of a field; a
// line edit made elsewhere would have no place to show one.
QLayout* UserFormDialog::labelledField(QWidget* form, const QString& label, const char* name, bool hidden,
                                       QLineEdit*& edit)
{
    QLabel* caption = secondary(label + QStringLiteral(" *"), form);
    edit = new QLineEdit(form);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumHeight(38);
    if (hidden) edit->setEchoMode(QLineEdit::Password);
    auto* error = UsersLook::errorLabel(form);
    fields_.push_back({edit, error});
    return LayoutBuilder::Column{caption, edit, error, LayoutBuilder::Space{4}}.spacing(4).make();
}

void UserFormDialog::buildRoleSection(QWidget* form)
{
    // The role: "Custom Permissions" (no role) first, then the roles.
    roleSection_ = new QWidget(form);
    QLabel* caption = secondary(L::in(this).userInfoRole(), roleSection_);
    roleBox_ = new QComboBox(roleSection_);
    roleBox_->setObjectName(QStringLiteral("roleBox"));
    roleBox_->setMinimumHeight(38);
    roleBox_->setPlaceholderText(L::in(this).selectRoleOrCustom());
    // The invalid QVariant stands for "no role": chooseRole tests for it and clears roleId_. A
    // role without an id carries the same value and is therefore treated like this entry when
    // chosen.
    roleBox_->addItem(L::in(this).customPermissions(), QVariant());
    for (const Role& role : roles_) {
        const QIcon icon = role.isSystem ? UsersLook::icon(QStringLiteral("shield"), 18, UsersLook::kPurple)
                                         : UsersLook::icon(QStringLiteral("people"), 18, UsersLook::kBlue);
        roleBox_->addItem(icon, role.name, role.id ? QVariant(*role.id) : QVariant());
    }
    // A role id that names none of the roles selects no entry.
    roleBox_->setCurrentIndex(roleId_ ? roleBox_->findData(*roleId_) : 0);
    // The activated signal comes from the user's choice and not from setCurrentIndex. showSections
    // can therefore move the box to roleId_ without chooseRole running and overwriting rights_.
    connect(roleBox_, &QComboBox::activated, this, &UserFormDialog::chooseRole);
    roleNote_ = secondary(QString(), roleSection_);
    roleNote_->setObjectName(QStringLiteral("roleNote"));
    LayoutBuilder::Column{caption, roleBox_, roleNote_}.margins(0, 4, 0, 8).spacing(4).attachTo(roleSection_);
}

QLayout* UserFormDialog::buildFlags(QWidget* form)
{
    activeBox_ = new QCheckBox(L::in(this).activeUser(), form);
    activeBox_->setObjectName(QStringLiteral("activeBox"));
    activeBox_->setChecked(active_);
    // clicked is not emitted by setChecked, so only the user's own click gets here.
    connect(activeBox_, &QCheckBox::clicked, this, [this](bool on) { active_ = on; });
    adminBox_ = new QCheckBox(L::in(this).administrator(), form);
    adminBox_->setObjectName(QStringLiteral("adminBox"));
    adminBox_->setChecked(admin_);
    connect(adminBox_, &QCheckBox::clicked, this, [this](bool on) {
        // The flag is stored first because updateAccessRights picks the new rights map by it.
        admin_ = on;
        updateAccessRights();
    });
    using LayoutBuilder::Stretched;
    return LayoutBuilder::Row{
        Stretched{flagTile(activeBox_, L::in(this).userCanLoginToTheSystem(), form), 1},
        Stretched{flagTile(adminBox_, L::in(this).fullSystemAccess(), form), 1},
    }
        .spacing(16)
        .make();
}

void UserFormDialog::buildAdminPanel(QWidget* form)
{
    adminPanel_ = new QFrame(form);
    adminPanel_->setObjectName(QStringLiteral("adminPanel"));
    adminPanel_->setStyleSheet(
        QStringLiteral("#adminPanel { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "#adminPanel QLabel { color: %3; background: transparent; }")
            .arg(UsersLook::css(UsersLook::kRed, 0.10), UsersLook::css(UsersLook::kRed, 0.35),
                 UsersLook::css(UsersLook::kRed)));
    auto* panelIcon = new QLabel(adminPanel_);
    // The pixmap is drawn once, for the pixel ratio the dialog has while it is being built.
    panelIcon->setPixmap(
        UsersLook::pixmap(QStringLiteral("admin_panel_settings"), 24, UsersLook::kRed, devicePixelRatioF()));
    auto* note = new QLabel(L::in(this).administratorHasAccessToAllFeatures(), adminPanel_);
    LayoutBuilder::Row{panelIcon, LayoutBuilder::Stretched{note, 1}}
        .margins(14, 12, 14, 12)
        .spacing(10)
        .attachTo(adminPanel_);
}

void UserFormDialog::fitHeight()
{
    // As tall as the form, within the screen; the form scrolls beyond that.
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    // Multiplying first matters, as 85 / 100 alone is 0 in integers. With 1040 pixels available
    // the limit is 884: a form hint of 700 gives a height of 772, a hint of 900 would give 972 and
    // is cut to 884.
    const int tallest = shownOn ? shownOn->availableGeometry().height() * 85 / 100 : 720;
    // The width never shrinks here, so a dialog the user has widened keeps its width when the
    // administrator flag changes the height.
    resize(std::max(width(), 600), std::min(tallest, form_->sizeHint().height() + 72));
}

QWidget* UserFormDialog::buildAccessRightsGrid()
{
    auto* box = new QScrollArea;
    box->setObjectName(QStringLiteral("rightsGrid"));
    // QScrollArea is a QFrame, so this property picks up the QFrame[box="true"] rule of the
    // dialog's sheet.
    box->setProperty("box", true);
    box->setFixedHeight(300);
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("rightsList"));
    list->setAttribute(Qt::WA_StyledBackground);
    list->setStyleSheet(QStringLiteral("#rightsList { background: transparent; }"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(4);
    for (const RightsGrid::Row& row : RightsGrid::rows()) {
        const QString key = QString::fromLatin1(row.key);
        auto* check = new QCheckBox(RightsGrid::labelOf(row, this), list);
        check->setProperty("right", key);
        // The key is captured by value because it is a local of the loop, while the handler lives
        // as long as the dialog. A click changes rights_ alone and leaves roleId_ as it is, so a
        // user can be saved with a role and with rights that differ from it.
        connect(check, &QCheckBox::clicked, this, [this, key](bool on) {
            rights_.set(key, on);
            // Off means off: the partner key of the alias table would still grant the right.
            const auto partner = AccessRights::partnerOf(key);
            if (!on && partner && rights_.contains(*partner)) rights_.set(*partner, false);
        });
        rows->addWidget(check);
        // showRights and rightBox go through this list, so a check box left out of it would never
        // be refreshed from rights_.
        rightBoxes_.emplace_back(key, check);
    }
    rows->addStretch(1);
    box->setWidget(list);
    return box;
}

QCheckBox* UserFormDialog::rightBox(const QString& key) const
{
    for (const auto& [k, box] : rightBoxes_) {
        if (k == key) return box;
    }
    return nullptr;
}

QString UserFormDialog::errorOf(const QLineEdit* field) const
{
    for (const Field& f : fields_) {
        // isHidden tells whether the label itself was hidden, so the answer is right even while
        // the dialog is not on screen; isVisible would then be false for each label. An unknown
        // field gives an empty text, just like one that passed.
        if (f.edit == field) return f.error->isHidden() ? QString() : f.error->text();
    }
    return {};
}

void UserFormDialog::updateAccessRights()
{
    // What was held before is lost either way; a role's rights do not come
    // back when the flag goes off.
    rights_ = admin_ ? User::getAdminAccessRights() : User::getDefaultAccessRights();
    // rights_ is already replaced here. The height comes last because it depends on which sections
    // showSections leaves visible.
    showRights();
    showSections();
    fitHeight();
}

void UserFormDialog::chooseRole(int index)
{
    // The item data decides, not the position. Entry 0 has no valid data and leads to the default
    // rights; an entry with the data 7 sets roleId_ to 7 and copies the permissions of the role
    // with that id. Either way the ticks set by hand before are lost.
    const QVariant id = roleBox_->itemData(index);
    if (!id.isValid()) {
        roleId_.reset();
        rights_ = User::getDefaultAccessRights();
    } else {
        // roleId_ is assigned before the search because the lambda compares each role's id with
        // it.
        roleId_ = id.toInt();
        // The role's map as a whole: keys it does not name are gone.
        const auto role = std::find_if(roles_.begin(), roles_.end(), [&](const Role& r) { return r.id == roleId_; });
        rights_ = role != roles_.end() ? role->permissions : RightsMap();
    }
    // No fitHeight is needed for the sections: their visibility depends on the administrator flag
    // and on whether there are roles, not on the role chosen.
    showRights();
    showSections();
}

void UserFormDialog::showRights()
{
    // A row is ticked when the map grants its key or the key's partner in the alias table (a role
    // names the dotted keys, the grid mostly the flat ones): as the right check counts it.
    for (const auto& [key, box] : rightBoxes_) {
        const auto partner = AccessRights::partnerOf(key);
        // setChecked does not emit clicked, so redrawing the ticks does not write back into
        // rights_.
        box->setChecked(rights_.granted(key) || (partner && rights_.granted(*partner)));
    }
}

void UserFormDialog::showSections()
{
    // Without roles the whole section is left out, as the box would offer only the custom entry.
    roleSection_->setVisible(!admin_ && !roles_.empty());
    // The box keeps the role chosen before the flag went on.
    if (roleId_) {
        // findData gives -1 for an id that none of the entries carries, which leaves the box
        // without a selection while roleId_ keeps its value.
        const int index = roleBox_->findData(*roleId_);
        if (roleBox_->currentIndex() != index) roleBox_->setCurrentIndex(index);
    }
    roleNote_->setText(roleId_ ? L::in(this).permissionsInheritedFromRole()
                               : L::in(this).configureCustomPermissionsBelow());
    // The panel and the grid exclude each other: an administrator sees the notice, anyone else the
    // check boxes.
    adminPanel_->setVisible(admin_);
    grid_->setVisible(!admin_);
}

bool UserFormDialog::validate()
{
    // Puts the message under its field and returns whether the field passed. An empty message
    // hides the label, which also clears the error of an earlier attempt.
    const auto check = [this](QLineEdit* edit, const QString& message) {
        for (Field& f : fields_) {
            if (f.edit != edit) continue;
            f.error->setText(message);
            f.error->setVisible(!message.isEmpty());
        }
        return message.isEmpty();
    };
    bool ok = check(username_, username_->text().isEmpty() ? L::in(this).usernameIsRequired() : QString());
    if (password_) {
        // The &= operator does not short-circuit as && would, so the remaining checks still run
        // and one attempt shows the messages of all failing fields.
        ok &= check(password_, password_->text().isEmpty() ? L::in(this).passwordIsRequired() : QString());
    }
    ok &= check(fullName_, fullName_->text().isEmpty() ? L::in(this).fullNameIsRequired() : QString());
    const QString email = email_->text();
    // Emptiness is tested first, since an empty text also lacks the "@" and would get the wrong
    // message. "ann" gets the message about a valid address.
    ok &= check(email_, email.isEmpty()         ? L::in(this).emailIsRequired()
                        : !email.contains(u'@') ? L::in(this).pleaseEnterAValidEmail()
                                                : QString());
    return ok;
}

void UserFormDialog::saveUser()
{
    if (!validate()) return;
    // The time is read once, so a new user gets exactly the same createdAt and updatedAt.
    const QDateTime now = Clock::now();
    // Starting from the stored user keeps whatever the form does not edit.
    User user = user_ ? *user_ : User();
    user.username = username_->text().trimmed();
    user.name = fullName_->text().trimmed();
    user.email = email_->text().trimmed();
    // An edit carries the stored password through; the form never shows it.
    if (!user_) user.password = password_->text();
    user.isAdmin = admin_;
    user.isActive = active_;
    // An administrator is handed over without a role, but roleId_ itself stays, so the form still
    // knows the choice if it remains open.
    user.roleId = admin_ ? std::nullopt : roleId_;
    user.accessRights = rights_;
    user.createdAt = user_ ? user_->createdAt : now;
    user.updatedAt = now;
    // Stored before the signal, so that a slot connected to submitted can already read
    // submittedUser.
    submitted_ = user;
    Q_EMIT submitted(user);
}

void UserFormDialog::setBusy(bool busy) { buttons_->setBusy(busy); }

QPushButton* UserFormDialog::cancelButton() const { return buttons_->cancelButton(); }

QPushButton* UserFormDialog::saveButton() const { return buttons_->saveButton(); }
