#pragma once

#include "core/users/role.h"

#include <QDateTime>
#include <QFrame>
#include <QString>
#include <functional>

class ElidedLabel;
class QLabel;
class QLayout;
class QToolButton;

// One role on the roles page: its badge, name, description, the number of
// permissions it grants and when it was last changed, with an edit action
// and, for a role that is not a system role, a delete action.
class RoleCard : public QFrame {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // Without onDelete (or for a system role) the card offers no delete.
    RoleCard(Role role, Action onEdit, Action onDelete = {}, QWidget* parent = nullptr);

    const Role& role() const { return role_; }
    QToolButton* editButton() const { return edit_; }
    // Null when the card offers no delete.
    QToolButton* deleteButton() const { return delete_; }
    QString countText() const;
    QString updatedText() const;

    // How long ago `time` was, seen at `now`, in the texts above `context`: "just
    // now", "5m ago", "2h ago", "yesterday", "3d ago", else the date as
    // day/month/year.
    static QString formatDate(const QDateTime& time, const QDateTime& now, const QObject* context = nullptr);

private:
    QLayout* buildTop(Action onEdit, Action onDelete);
    QLayout* buildFigures();

    Role role_;
    QToolButton* edit_;
    QToolButton* delete_ = nullptr;
    QLabel* count_;
    QLabel* updated_;
};
