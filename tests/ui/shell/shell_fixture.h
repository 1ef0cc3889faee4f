#pragma once

#include "core/shell/shell_services.h"
#include "support/user_stores.h"
#include "ui/shell/frame_services.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/top_menu_button.h"
#include "ui/shell/top_menu_dropdown.h"

#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

// A user store on a temporary folder, the shell's services (the
// notifications and the version check of the frame) and stand-ins for the
// screens the menu tree names: each registered screen is a label named after
// its class. The parts given join the graph.
template <typename... Parts>
class ShellFixtureOf : public ::testing::Test, protected UserStoresOf<ShellServices, Parts...> {
protected:
    using UserStoresOf<ShellServices, Parts...>::graph;
    using UserStoresOf<ShellServices, Parts...>::store;
    using UserStoresOf<ShellServices, Parts...>::users;

    void TearDown() override
    {
        for (const QString& name : registered_) MenuScreens::registerScreen(name, {});
        users.logout();
    }

    // Every screen class the tree names.
    static QStringList screenNames()
    {
        QStringList names;
        const std::function<void(const MenuItem&)> walk = [&](const MenuItem& item) {
            if (!item.screen.isEmpty() && !names.contains(item.screen)) names << item.screen;
            for (const MenuItem& child : item.children) walk(child);
        };
        for (const MenuItem& app : MenuConfig::mainMenu()) walk(app);
        return names;
    }

    void registerScreen(const QString& name)
    {
        MenuScreens::registerScreen(name, [name] {
            auto* screen = new QLabel(name);
            screen->setObjectName(name);
            return screen;
        });
        registered_ << name;
    }
    void registerAllScreens()
    {
        for (const QString& name : screenNames()) registerScreen(name);
    }

    // The ids of a frame's top menus in bar order; a trailing [] marks a
    // drop-down.
    static QStringList menuIds(const OdooScaffold& frame)
    {
        QStringList ids;
        for (QWidget* w : frame.topMenus()) {
            if (auto* button = qobject_cast<TopMenuButton*>(w)) ids << button->entry().id;
            if (auto* dropdown = qobject_cast<TopMenuDropdown*>(w)) ids << dropdown->entry().id + QStringLiteral("[]");
        }
        return ids;
    }

    static TopMenuDropdown* dropdown(const OdooScaffold* frame, const char* id)
    {
        for (QWidget* w : frame->topMenus())
            if (auto* d = qobject_cast<TopMenuDropdown*>(w); d && d->entry().id == id) return d;
        return nullptr;
    }

    // Stores a user with these rights (or an administrator) and signs him in.
    void signIn(const QString& username, const QStringList& keys, bool admin = false, const QString& name = {})
    {
        User user;
        user.id = ++lastId_;
        user.username = username;
        user.name = name.isNull() ? username.toUpper() : name;
        user.isAdmin = admin;
        for (const QString& key : keys) user.accessRights.set(key, true);
        auto rows = store.readTable(UserService::kTable);
        rows.push_back(user.toJson());
        store.writeTable(UserService::kTable, rows);
        ASSERT_TRUE(users.signInVerified(username));
    }
    void signInAdmin() { signIn(QStringLiteral("admin"), {}, true, QStringLiteral("Administrator")); }

    // What the frames of the screens use.
    FrameServices frameServices() { return {users, graph.notifications, graph.versions}; }

private:
    QSet<QString> registered_;
    int lastId_ = 0;
};

using ShellFixture = ShellFixtureOf<>;
