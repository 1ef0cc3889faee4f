#pragma once

#include "core/users/rights_map.h"
#include "core/users/role.h"
#include "core/users/user.h"

#include <QDialog>
#include <optional>
#include <vector>

class FormButtons;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// The form in which a local user is created or edited: user name, password
// (new users only), full name, e-mail, the active and administrator flags,
// the role and the user's own rights as a grid of 31 rights. It stores
// nothing: once its checks pass it hands the edited user over (submitted)
// and stays open, busy, until its owner closes it (stored) or frees it
// again (refused, with every value kept).
class UserFormDialog : public QDialog {
    Q_OBJECT
public:
    // Without a user the form creates one; the roles are offered in the
    // order given.
    UserFormDialog(std::optional<User> user, std::vector<Role> roles, QWidget* parent = nullptr);

    bool isEdit() const { return user_.has_value(); }
    // The user last handed over.
    const std::optional<User>& submittedUser() const { return submitted_; }
    // While busy the buttons are disabled and the save button turns.
    void setBusy(bool busy);

    const RightsMap& accessRights() const { return rights_; }
    std::optional<int> selectedRoleId() const { return roleId_; }
    bool isAdmin() const { return admin_; }

    QLineEdit* usernameField() const { return username_; }
    // Null for an edit.
    QLineEdit* passwordField() const { return password_; }
    QLineEdit* fullNameField() const { return fullName_; }
    QLineEdit* emailField() const { return email_; }
    // The message shown under a field; empty when it passed.
    QString errorOf(const QLineEdit* field) const;
    QWidget* roleSection() const { return roleSection_; }
    QComboBox* roleBox() const { return roleBox_; }
    QLabel* roleNote() const { return roleNote_; }
    QCheckBox* activeBox() const { return activeBox_; }
    QCheckBox* adminBox() const { return adminBox_; }
    QWidget* adminPanel() const { return adminPanel_; }
    QWidget* rightsGrid() const { return grid_; }
    // The grid's box of a key; null for a key not in the grid.
    QCheckBox* rightBox(const QString& key) const;
    QPushButton* cancelButton() const;
    QPushButton* saveButton() const;

Q_SIGNALS:
    // The checks passed; `user` is what the form holds now.
    void submitted(const User& user);

private:
    struct Field {
        QLineEdit* edit;
        QLabel* error;
    };

    QWidget* buildForm(const QString& title);
    QLayout* labelledField(QWidget* form, const QString& label, const char* name, bool hidden, QLineEdit*& edit);
    void buildRoleSection(QWidget* form);
    QLayout* buildFlags(QWidget* form);
    void buildAdminPanel(QWidget* form);
    QWidget* buildAccessRightsGrid();
    void updateAccessRights();
    void chooseRole(int index);
    void showRights();
    void showSections();
    void fitHeight();
    bool validate();
    void saveUser();

    std::optional<User> user_;
    std::vector<Role> roles_;
    bool admin_ = false;
    bool active_ = true;
    std::optional<int> roleId_;
    RightsMap rights_;
    std::optional<User> submitted_;

    QWidget* form_ = nullptr;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* fullName_ = nullptr;
    QLineEdit* email_ = nullptr;
    std::vector<Field> fields_;
    QWidget* roleSection_ = nullptr;
    QComboBox* roleBox_ = nullptr;
    QLabel* roleNote_ = nullptr;
    QCheckBox* activeBox_ = nullptr;
    QCheckBox* adminBox_ = nullptr;
    QWidget* adminPanel_ = nullptr;
    QWidget* grid_ = nullptr;
    std::vector<std::pair<QString, QCheckBox*>> rightBoxes_;
    FormButtons* buttons_ = nullptr;
};
