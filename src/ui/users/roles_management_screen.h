#pragma once

#include "core/users/role.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class ConfirmationDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RoleCard;
class RoleDialog;
class RoleService;

// The back-office page on which roles are listed, created, edited and
// deleted: the system roles (edit only) and the custom roles, each as a
// RoleCard; the forms open in a RoleDialog. The page asks no right itself:
// the role store refuses what the signed-in user may not do. Changing a
// role changes no user record.
class RolesManagementScreen : public QWidget {
    Q_OBJECT
public:
    explicit RolesManagementScreen(RoleService& roles, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    QPushButton* createButton() const { return create_; }
    QList<RoleCard*> systemCards() const;
    QList<RoleCard*> customCards() const;
    // The card shown when there is no custom role, or null.
    QWidget* noCustomRolesCard() const;
    // The dialogs open now, or null.
    RoleDialog* roleDialog() const;
    ConfirmationDialog* deleteDialog() const;

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void loadRoles();
    void showRoles();
    void showRoleDialog(const std::optional<Role>& role = std::nullopt);
    void deleteRole(const Role& role);

    RoleService& roles_;
    std::vector<Role> systemRoles_;
    std::vector<Role> customRoles_;
    bool loading_ = true;

    QStackedWidget* pages_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* create_ = nullptr;
    QWidget* systemSection_ = nullptr;
    QLabel* systemHeading_ = nullptr;
    QLabel* systemHint_ = nullptr;
    QVBoxLayout* systemList_ = nullptr;
    QLabel* customHeading_ = nullptr;
    QWidget* noCustom_ = nullptr;
    QLabel* noCustomText_ = nullptr;
    QLabel* noCustomHint_ = nullptr;
    QVBoxLayout* customList_ = nullptr;
    QList<RoleCard*> systemCards_;
    QList<RoleCard*> customCards_;
    QPointer<RoleDialog> roleDialog_;
    QPointer<ConfirmationDialog> deleteDialog_;
};
