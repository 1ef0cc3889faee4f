#pragma once

#include <QString>
#include <functional>

// One tile of the till's launcher: an application of the menu tree with its
// title and subtitle in the current language and what a tap on it does.
struct PosLauncherTile {
    // The id of the top-level menu entry.
    QString id;
    QString title;
    QString subtitle;
    std::function<void()> action;
};
