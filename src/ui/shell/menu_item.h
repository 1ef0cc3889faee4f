#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QObject;
class QWidget;

// One node of the menu tree: an application, an entry of an application or a
// screen inside a group. Pure data; the launcher and the back-office frame
// draw it.
struct MenuItem {
    // The label in the language of the texts above `context`.
    using TitleBuilder = std::function<QString(const QObject* context)>;
    using ScreenBuilder = std::function<QWidget*()>;

    QString id;
    TitleBuilder titleBuilder;
    // Material icon name; only the launcher's tiles draw it.
    QString icon;
    // Access-right key the signed-in user must hold; none means everybody.
    std::optional<QString> requiredPermission;
    // The class name of the screen the entry opens; empty for a pure group.
    QString screen;
    // Builds that screen; empty while no screen of that name is registered.
    ScreenBuilder screenBuilder;
    // An action in place of opening a screen.
    std::function<void()> onTap;
    std::vector<MenuItem> children;
    // Accent of an application's tile.
    std::optional<QColor> color;

    QString title(const QObject* context) const { return titleBuilder ? titleBuilder(context) : QString(); }
    bool hasChildren() const { return !children.empty(); }

    // The entry itself when it builds a screen, else the first entry that does
    // in a depth-first search of the children in order (a child before its own
    // children); null when the subtree holds none. Rights are not looked at.
    const MenuItem* firstNavigable() const;
    // The same search, entering only the children that `enter` accepts (with
    // their subtrees).
    const MenuItem* firstNavigable(const std::function<bool(const MenuItem&)>& enter) const;
};
