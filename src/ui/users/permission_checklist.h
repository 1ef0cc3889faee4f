#pragma once

#include "core/users/rights_map.h"

#include <QString>
#include <QWidget>
#include <span>
#include <vector>

class QCheckBox;
class QLabel;
class QToolButton;

// The grouped check boxes in which a role's permissions are ticked: 55
// dotted keys in nine groups that open and close, each key or a whole group
// at a time. Every right a screen or a service checks is among them (itself
// or its dotted partner), so that a role can be given any of them. After every change the whole permission map goes to the owner.
// Its texts are fixed English texts in every language.
//
// The checklist keeps its own copy of the map it was given; keys of that map
// in no group are carried through untouched.
class PermissionChecklist : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        const char* key;
        const char* label;
    };
    struct Group {
        const char* name;
        std::span<const Entry> entries;
    };

    // The nine groups and their keys, in order.
    static std::span<const Group> groups();

    explicit PermissionChecklist(const RightsMap& permissions, QWidget* parent = nullptr);

    const RightsMap& permissions() const { return permissions_; }

    int groupCount() const { return static_cast<int>(views_.size()); }
    QCheckBox* groupBox(int group) const { return views_[static_cast<std::size_t>(group)].box; }
    QToolButton* groupArrow(int group) const { return views_[static_cast<std::size_t>(group)].arrow; }
    QWidget* groupHeader(int group) const { return views_[static_cast<std::size_t>(group)].header; }
    // "3/19 enabled".
    QString groupCountText(int group) const;
    bool isGroupOpen(int group) const { return views_[static_cast<std::size_t>(group)].open; }
    // The box of a key; null for a key in no group.
    QCheckBox* keyBox(const QString& key) const;

Q_SIGNALS:
    // The whole map, after every change.
    void changed(const RightsMap& permissions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GroupView {
        QWidget* header = nullptr;
        QCheckBox* box = nullptr;
        QLabel* count = nullptr;
        QToolButton* arrow = nullptr;
        QWidget* body = nullptr;
        std::vector<QCheckBox*> keys;
        bool open = false;
    };

    void togglePermission(const QString& key, bool value);
    void toggleGroup(int group, bool value);
    bool isGroupFullyChecked(int group) const;
    void setGroupOpen(int group, bool open);
    void refreshGroup(int group);

    RightsMap permissions_;
    std::vector<GroupView> views_;
};
