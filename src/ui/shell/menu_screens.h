#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The screens the menu tree can open, registered by the areas that build
// them under the class name the tree gives ("PosSessionScreen",
// "UsersScreen"…). An entry whose screen is not registered is kept in the
// tree but offered nowhere.
//
// Threads: the UI thread only.
class MenuScreens {
public:
    using Builder = std::function<QWidget*()>;

    // Registers (or replaces) the builder of a screen; an empty builder
    // removes it.
    static void registerScreen(const QString& name, Builder builder);
    // The builder registered under `name`; empty when there is none.
    static Builder builderFor(const QString& name);
};
