/*
 * Opens screens and forms in real windows and checks what the keyboard can reach in them. The
 * fixture builds the object graph, runs the defaults and signs an administrator in before a test
 * asks the menu for builders. Each test then pushes pages onto Navigators of its own and lets the
 * background loads come back before it looks at the result. The Tab check sends real key presses
 * and compares the widgets that took the focus with the inputs on show, so it needs an active
 * window.
 */
#include "app_wiring.h"
#include "composition_root.h"
#include "core/shell/app_startup.h"
#include "core/users/user.h"
#include "core/users/user_service.h"
#include "support/check_box_look.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "ui/backup/data_recovery_screen.h"
#include "ui/clock_ring/clock_device_settings_screen.h"
#include "ui/labels/barcode_label_settings_screen.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/snack_bar.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

// The program as a new shop meets it: a fresh data folder with the start-up
// defaults, the program's own wiring, an administrator signed in, and every
// screen the menu offers opened in turn, in English and in Arabic. A screen
// that fails to build, throws while it loads, greets a fresh folder with a
// message, or shows a field or button the Tab key never reaches fails the
// walk. The pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

// Decides which widgets the Tab check answers for: a kind not listed here, such as a QTextEdit or
// a slider, is never reported as missing. The casts also match subclasses, so check boxes, tool
// buttons and date fields count.
bool takesInput(QWidget* widget)
{
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget);
}

// A part of a larger control that the control's own keys serve: a field's
// clear button, a combo box's or spin box's own line.
bool partOfAControl(QWidget* widget)
{
    // Only the direct parent is asked. A widget without a parent gives null in all three casts and
    // so counts as a control of its own.
    QWidget* parent = widget->parentWidget();
    return qobject_cast<QLineEdit*>(parent) || qobject_cast<QComboBox*>(parent) ||
           qobject_cast<QAbstractSpinBox*>(parent);
}

// The shown, enabled inputs of the window that Tab, going round from the
// first focus, never lands on. A button of an exclusive group counts as
// reached when its group is: the arrow keys move within the group.
QStringList unreachableByTab(QWidget* window)
{
    std::set<QWidget*> reached;
    // Without a focus there is no starting point, so one Tab is sent to the window to get one. If
    // that fails too, the loop below is skipped and the shown inputs are reported as missing.
    if (!QApplication::focusWidget()) QTest::keyClick(window, Qt::Key_Tab);
    QWidget* first = QApplication::focusWidget();
    QStringList missing;
    QString stuckIn;
    // The limit ends a walk that never comes back to its start: with first, A, B, A, B and so on,
    // neither check on the focus below would stop it.
    for (int step = 0; step < 500 && first; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) break;
        reached.insert(focused);
        // The key goes to the focused widget itself, which may keep it: a QPlainTextEdit, for one,
        // writes a tab into its text unless tabChangesFocus is set.
        QTest::keyClick(focused, Qt::Key_Tab);
        // Tab staying put is a fault only where it leaves inputs unreached
        // (a screen with one input keeps it, rightly).
        if (QApplication::focusWidget() == focused) {
            stuckIn = QStringLiteral("Tab stays in %1 \"%2\"")
                          .arg(QString::fromLatin1(focused->metaObject()->className()), focused->objectName());
            break;
        }
        // Back at the start the circle is closed, and further steps would only visit the same
        // widgets again.
        if (QApplication::focusWidget() == first) break;
    }
    std::set<QButtonGroup*> reachedGroups;
    // With radio buttons A, B and C in one exclusive group, Tab may land on the checked B alone;
    // noting the group here lets A and C pass below.
    for (QWidget* widget : reached)
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->group())
            reachedGroups.insert(button->group());
    // isVisible() is false as soon as an ancestor is hidden, so inputs on a hidden page are not
    // asked for.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || !takesInput(widget) || partOfAControl(widget)) continue;
        if (reached.count(widget)) continue;
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // In a group that is not exclusive each button has to be reached for itself.
        if (button && button->group() && button->group()->exclusive() && reachedGroups.count(button->group())) continue;
        missing << QStringLiteral("%1 \"%2\" (%3)")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                            button ? button->text() : QString());
    }
    if (!missing.isEmpty() && !stuckIn.isEmpty()) missing.prepend(stuckIn);
    return missing;
}

// The name tells screens apart and goes into the picture's file name; the builder makes a new page
// at each call.
struct MenuEntry {
    QString screen;
    MenuItem::ScreenBuilder build;
};

// Flattens the menu tree, a parent before its children. A screen that several entries offer is
// kept once, with the builder of the first entry met, so it is opened only once per language.
std::vector<MenuEntry> menuEntries()
{
    std::vector<MenuEntry> entries;
    QStringList seen;
    // The lambda calls itself for the children, which takes a named std::function; capturing it by
    // reference is fine because it runs only inside this function.
    const std::function<void(const MenuItem&)> walk = [&](const MenuItem& item) {
        if (item.screenBuilder && !seen.contains(item.screen)) {
            seen << item.screen;
            entries.push_back({item.screen, item.screenBuilder});
        }
        // Children are visited even when the item has no builder, as with an entry that merely
        // groups others.
        for (const MenuItem& child : item.children) walk(child);
    };
    for (const MenuItem& app : MenuConfig::mainMenu()) walk(app);
    return entries;
}

// Runs each test with a language code as its parameter. A test starts with the administrator
// signed in and no window open, and makes its own Navigator.
class MenuWalk : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The steps depend on one another: the wiring takes the root, and the store is initialized
        // before the defaults and the user's row go into it.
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
        // Signs in by user name alone, without the login page or a password; the row written above
        // has to be there first.
        ASSERT_TRUE(root->users.signInVerified(admin.username));
        code = QString::fromLatin1(GetParam());
        applyLook(scope, code, ThemeMode::light);
    }
    // Also runs when an assertion in SetUp failed. The user is logged out and the pool drained
    // while the services exist; only then do the wiring and the root it refers to go.
    void TearDown() override
    {
        resetLook();
        root->users.logout();
        QThreadPool::globalInstance()->waitForDone();
        wiring.reset();
        root.reset();
    }

    // Declared first and so destroyed last: the data folder is there before the root is built and
    // outlasts it.
    TempDataFolder home;
    LocalizationsScope scope{qApp};
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<AppWiring> wiring;
    QString code;
};

TEST_P(MenuWalk, EveryScreenOfTheMenuOpensOnAFreshFolderWithoutAMessage)
{
    const std::vector<MenuEntry> entries = menuEntries();
    // An empty menu would let the loop below pass without having checked a single screen.
    ASSERT_GE(entries.size(), 10u) << "the menu offers too few screens: is the wiring registered?";
    for (const MenuEntry& entry : entries) {
        SCOPED_TRACE(entry.screen.toStdString());
        // A window for each screen keeps pages and messages of the one before out of the next
        // check.
        Navigator navigator;
        navigator.resize(1280, 800);
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // The QPointer turns null if the page deletes itself while it loads, which the check after
        // the waits relies on.
        QPointer<QWidget> page = entry.build();
        ASSERT_NE(page, nullptr);
        navigator.push(page);
        // Loads run off the UI thread: give them their round trip.
        QTest::qWait(150);
        // This blocks the UI thread without running its events, so results posted back by the
        // loads are delivered only in the wait that follows.
        QThreadPool::globalInstance()->waitForDone(10000);
        QTest::qWait(150);
        EXPECT_FALSE(page.isNull()) << "the screen closed itself";
        SnackBar* bar = SnackBar::current(navigator.window());
        // No bar and a bar without text both pass; otherwise the failure prints the message
        // itself.
        EXPECT_EQ(bar ? bar->text() : QString(), QString());
        saveScreenshot(navigator, QStringLiteral("walk_") + entry.screen + QLatin1Char('_') + code);
        // QApplication::focusWidget() is null while none of the program's windows is active, and
        // the Tab check starts from it.
        navigator.activateWindow();
        EXPECT_EQ(unreachableByTab(&navigator).join(QStringLiteral("; ")).toStdString(), "")
            << "inputs the keyboard alone cannot reach";
        EXPECT_EQ(boxlessCheckBoxes(&navigator).join(QStringLiteral("; ")).toStdString(), "")
            << "unchecked check boxes without a box";
        navigator.close();
        // Loads still under way get up to ten seconds to end before the Navigator leaves the
        // scope.
        QThreadPool::globalInstance()->waitForDone(10000);
    }
}

TEST_P(MenuWalk, TheShiftListOpensDataRecoveryForAnAdministrator)
{
    Navigator navigator;
    navigator.resize(1280, 800);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    const MenuScreens::Builder shifts = MenuScreens::builderFor(QStringLiteral("PosSessionScreen"));
    ASSERT_TRUE(shifts);
    QWidget* list = shifts();
    navigator.push(list);
    auto* recovery = list->findChild<QToolButton*>(QStringLiteral("dataRecoveryButton"));
    ASSERT_NE(recovery, nullptr) << "the shift list offers no data recovery";
    recovery->click();
    // Read straight after the click, without a wait: the page has to be pushed while the click is
    // being handled.
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    auto* screen = qobject_cast<DataRecoveryScreen*>(frame->body());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->allowed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isLoading(); }, 10000));
    EXPECT_EQ(screen->snapshots().size(), 5u);
    saveScreenshot(navigator, QStringLiteral("walk_DataRecoveryScreen_") + code);
    navigator.close();
    QThreadPool::globalInstance()->waitForDone(10000);
}

// The settings' Devices section leads to the clock device page, and its
// Printing & Labels section to the label settings page, each framed in the
// settings application; a fresh folder has the pad switched off and the
// label defaults.
TEST_P(MenuWalk, TheSettingsPageTilesOpenTheirPages)
{
    // The tile's object name, the start of its picture's file name, and a check that waits for the
    // opened page and judges its first state.
    struct Tile {
        const char* name;
        const char* picture;
        std::function<bool(QWidget* body)> opened;
    };
    const std::vector<Tile> tiles = {
        {"clockDeviceRow", "walk_ClockDeviceSettingsScreen_",
         [](QWidget* body) {
             // ASSERT macros return without a value and cannot stand in a lambda that returns
             // bool, so a failure is recorded here and then handed on as false.
             auto* page = qobject_cast<ClockDeviceSettingsScreen*>(body);
             EXPECT_NE(page, nullptr);
             if (!page || !QTest::qWaitFor([&] { return !page->isLoading(); }, 10000)) return false;
             EXPECT_EQ(page->lampTitle()->text(), "Disabled");
             return true;
         }},
        {"labelSettingsRow", "walk_BarcodeLabelSettingsScreen_",
         [](QWidget* body) {
             auto* page = qobject_cast<BarcodeLabelSettingsScreen*>(body);
             EXPECT_NE(page, nullptr);
             if (!page || !QTest::qWaitFor([&] { return !page->isLoading(); }, 10000)) return false;
             EXPECT_EQ(page->settingsCopy(), BarcodeLabelSettings());
             return true;
         }},
    };
    for (const Tile& t : tiles) {
        Navigator navigator;
        navigator.resize(1280, 800);
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        const MenuScreens::Builder settings = MenuScreens::builderFor(QStringLiteral("SettingsScreen"));
        ASSERT_TRUE(settings);
        QWidget* screen = settings();
        navigator.push(screen);
        QPushButton* tile = nullptr;
        // The lookup is repeated because the row may appear only once the settings are loaded; the
        // last try leaves the found button in tile.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                tile = screen->findChild<QPushButton*>(QString::fromLatin1(t.name));
                return tile && tile->isVisible();
            },
            10000))
            << "no tile " << t.name;
        tile->click();
        auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
        ASSERT_NE(frame, nullptr) << t.name;
        EXPECT_EQ(frame->applicationId(), "settings_app");
        EXPECT_TRUE(t.opened(frame->body())) << t.name;
        EXPECT_EQ(unreachableByTab(navigator.window()), QStringList()) << t.name;
        saveScreenshot(navigator, QString::fromLatin1(t.picture) + code);
        navigator.close();
        QThreadPool::globalInstance()->waitForDone(10000);
    }
}

TEST_P(MenuWalk, TheFormOfANewRecordIsReachedByTab)
{
    // A list of the menu and the button that opens its form for a new record.
    const std::vector<std::pair<QString, QString>> forms = {
        {QStringLiteral("SuppliersScreen"), QStringLiteral("createButton")},
        {QStringLiteral("CustomersScreen"), QStringLiteral("createButton")},
        {QStringLiteral("RecipeListScreen"), QStringLiteral("createRecipeButton")},
        {QStringLiteral("CustomerInvoicesScreen"), QStringLiteral("newInvoiceButton")},
        {QStringLiteral("SaleOrdersScreen"), QStringLiteral("newOrderButton")},
        {QStringLiteral("ProductTemplateListScreen"), QStringLiteral("newTemplateButton")},
        {QStringLiteral("AccountListScreen"), QStringLiteral("addButton")},
    };
    for (const auto& [screen, button] : forms) {
        SCOPED_TRACE(screen.toStdString());
        Navigator navigator;
        navigator.resize(1280, 800);
        navigator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        const MenuScreens::Builder build = MenuScreens::builderFor(screen);
        ASSERT_TRUE(build);
        QWidget* list = build();
        navigator.push(list);
        QThreadPool::globalInstance()->waitForDone(10000);
        QTest::qWait(100);
        auto* create = list->findChild<QAbstractButton*>(button);
        ASSERT_NE(create, nullptr);
        // A changed top page is the sign that a form opened, whatever its type, so the old one is
        // remembered before the click.
        const QWidget* before = navigator.top();
        create->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() != before; }, 5000)) << "no form opened";
        QThreadPool::globalInstance()->waitForDone(10000);
        QTest::qWait(150);
        navigator.activateWindow();
        EXPECT_EQ(unreachableByTab(&navigator).join(QStringLiteral("; ")).toStdString(), "")
            << "inputs the keyboard alone cannot reach";
        EXPECT_EQ(boxlessCheckBoxes(&navigator).join(QStringLiteral("; ")).toStdString(), "")
            << "unchecked check boxes without a box";
        saveScreenshot(navigator, QStringLiteral("walk_new_") + screen + QLatin1Char('_') + code);
        navigator.close();
        QThreadPool::globalInstance()->waitForDone(10000);
    }
}

// Four tests with two languages make eight runs; the code ends the picture names, so the runs do
// not overwrite one another's files.
INSTANTIATE_TEST_SUITE_P(Languages, MenuWalk, ::testing::Values("en", "ar"));

}  // namespace
