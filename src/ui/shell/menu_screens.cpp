/*
 * Keeps one process-wide table from screen name to builder, which registration writes and lookup
 * reads.
 */
#include "ui/shell/menu_screens.h"

#include <QHash>

namespace {
QHash<QString, MenuScreens::Builder>& registry()
{
    // Created on first use, so registration also works from static initialisers in other source
    // files.
    static QHash<QString, MenuScreens::Builder> builders;
    return builders;
}
}  // namespace

void MenuScreens::registerScreen(const QString& name, Builder builder)
{
    if (builder)
        registry().insert(name, std::move(builder));
    else
        registry().remove(name);
}

MenuScreens::Builder MenuScreens::builderFor(const QString& name)
{
    // An unknown name yields a default-constructed builder, which tests as false.
    return name.isEmpty() ? Builder() : registry().value(name);
}
