#include "app_wiring.h"
#include "composition_root.h"
#include "core/shell/app_startup.h"
#include "core/users/user.h"
#include "core/users/user_service.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The program as a new shop meets it: a fresh data folder with the start-up
// defaults, the program's own wiring, an administrator signed in, and every
// screen the menu offers opened in turn, in English and in Arabic. A screen
// that fails to build, throws while it loads, or greets a fresh folder with
// a message fails the walk. The pictures are written when VAXEL_SCREENSHOTS
// names a folder.
namespace {

struct MenuEntry {
    QString screen;
    MenuItem::ScreenBuilder build;
};

std::vector<MenuEntry> menuEntries()
{
    std::vector<MenuEntry> entries;
    QStringList seen;
    const std::function<void(const MenuItem&)> walk = [&](const MenuItem& item) {
        if (item.screenBuilder && !seen.contains(item.screen)) {
            seen << item.screen;
            entries.push_back({item.screen, item.screenBuilder});
        }
        for (const MenuItem& child : item.children) walk(child);
    };
    for (const MenuItem& app : MenuConfig::mainMenu()) walk(app);
    return entries;
}

class MenuWalk : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        root = std::make_unique<CompositionRoot>(testServiceOptions());
        wiring = std::make_unique<AppWiring>(*root);
        root->store.initialize();
        AppStartup::runDefaults(root->startupPlugins);
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.name = QStringLiteral("Administrator");
        admin.isAdmin = true;
        root->store.writeTable(UserService::kTable, {admin.toJson()});
        ASSERT_TRUE(root->users.signInVerified(admin.username));
        code = QString::fromLatin1(GetParam());
        applyLook(scope, code, ThemeMode::light);
    }
    void TearDown() override
    {
        resetLook();
        root->users.logout();
        QThreadPool::globalInstance()->waitForDone();
        wiring.reset();
        root.reset();
    }

    TempDataFolder home;
    LocalizationsScope scope{qApp};
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<AppWiring> wiring;
    QString code;
};

TEST_P(MenuWalk, EveryScreenOfTheMenuOpensOnAFreshFolderWithoutAMessage)
{
    const std::vector<MenuEntry> entries = menuEntries();
    ASSERT_GE(entries.size(), 10u) << "the menu offers too few screens: is the wiring registered?";
    for (const MenuEntry& entry : entries) {
        SCOPED_TRACE(entry.screen.toStdString());
        Navigator navigator;
        navigator.resize(1280, 800);
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        QPointer<QWidget> page = entry.build();
        ASSERT_NE(page, nullptr);
        navigator.push(page);
        // Loads run off the UI thread: give them their round trip.
        QTest::qWait(150);
        QThreadPool::globalInstance()->waitForDone(10000);
        QTest::qWait(150);
        EXPECT_FALSE(page.isNull()) << "the screen closed itself";
        SnackBar* bar = SnackBar::current(navigator.window());
        EXPECT_EQ(bar ? bar->text() : QString(), QString());
        saveScreenshot(navigator, QStringLiteral("walk_") + entry.screen + QLatin1Char('_') + code);
        navigator.close();
        QThreadPool::globalInstance()->waitForDone(10000);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuWalk, ::testing::Values("en", "ar"));

}  // namespace
