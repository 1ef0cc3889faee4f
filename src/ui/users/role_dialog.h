#pragma once

#include "core/users/rights_map.h"
#include "core/users/role.h"

#include <QDialog>
#include <functional>
#include <optional>

class FormButtons;
class PermissionChecklist;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RoleService;

// The form in which a role is created or edited: its name (fixed for a
// system role), its description and its permissions in a checklist. Saving
// stores the role; on a refusal the form stays open with its values.
class RoleDialog : public QDialog {
    Q_OBJECT
public:
    using AfterSave = std::function<void()>;

    // The 16 keys a new role starts with, all off.
    static RightsMap startingPermissions();

    // Without a role the form creates one. afterSave runs once the role is
    // stored and the form has closed.
    RoleDialog(RoleService& roles, std::optional<Role> role, AfterSave afterSave, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    QLabel* nameError() const { return nameError_; }
    QLabel* descriptionError() const { return descriptionError_; }
    PermissionChecklist* checklist() const { return checklist_; }
    QPushButton* cancelButton() const;
    QPushButton* saveButton() const;
    QToolButton* closeButton() const { return close_; }
    const RightsMap& permissions() const { return permissions_; }

private:
    void buildFields();
    QWidget* buildChecklistBox();
    bool validate();
    void save();

    RoleService& roles_;
    std::optional<Role> role_;
    AfterSave afterSave_;
    RightsMap permissions_;

    QLineEdit* name_;
    QLabel* nameError_;
    QPlainTextEdit* description_;
    QLabel* descriptionError_;
    PermissionChecklist* checklist_;
    FormButtons* buttons_;
    QToolButton* close_;
};
