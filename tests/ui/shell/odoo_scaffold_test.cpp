/*
 * Exercises the frame set round a screen, whose bar holds the launcher button, the application's
 * menus and the user menu. The fixture signs in an administrator and starts a navigator on a
 * launcher page; the tests then put frames on it and read what the bar shows or where a click
 * leads. The application id chooses the menus and the user's permissions limit them. Changes of
 * language, direction and theme have to reach frames that are already open.
 */
#include "ui/shell/odoo_scaffold.h"
#include "core/l10n/localizations_scope.h"
#include "shell_fixture.h"
#include "support/screenshots.h"
#include "support/shown_text.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/shell/top_menu_button.h"
#include "ui/shell/top_menu_dropdown.h"

#include <QAction>
#include <QEnterEvent>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class Frame : public ShellFixture {
protected:
    void SetUp() override
    {
        registerAllScreens();
        signInAdmin();
        navigator.setHomeBuilder([] { return named(new QLabel(QStringLiteral("home")), "home"); });
        Navigator::setLauncherBuilder([] { return named(new QLabel(QStringLiteral("launcher")), "launcher"); });
        navigator.resize(1280, 720);
        // This page is the bottom of the stack, so the first frame a test opens brings the depth
        // to 2.
        navigator.push(named(new QLabel(QStringLiteral("launcher")), "launcher"));
    }
    void TearDown() override
    {
        // The launcher builder is static and would otherwise still be set for tests that run after
        // this one.
        Navigator::setLauncherBuilder({});
        ShellFixture::TearDown();
    }

    static QWidget* named(QWidget* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // Puts a new frame on top of the navigator at every call and returns it once the window is
    // exposed. The title is captured by value as a QString, because the frame can call the builder
    // again long after this function has returned.
    OdooScaffold* open(const char* title, const char* appId)
    {
        const QString text = QString::fromUtf8(title);
        auto* frame = new OdooScaffold([text](const QObject*) { return text; }, QString::fromLatin1(appId),
                                       new QLabel(text), frameServices());
        navigator.push(frame);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return frame;
    }

    // Null when the top page is not a frame, as with the launcher and home labels.
    OdooScaffold* top() const { return qobject_cast<OdooScaffold*>(navigator.top()); }

    Navigator navigator;
};

}  // namespace

TEST_F(Frame, TheApplicationChoosesTheTopMenus)
{
    struct Case {
        const char* appId;
        QStringList menus;
    };
    // Entries ending in [] are drop-downs, the others plain buttons. The id operations_group names
    // a menu inside the inventory application, not an application, so it gives an empty bar just
    // as an id that does not exist.
    const std::vector<Case> cases = {
        {"inventory_app", {"inventory_dashboard", "products_group[]", "operations_group[]", "reports_group[]"}},
        {"sales_app", {"sale_orders", "customer_invoices"}},
        {"cloud_analytics_app", {}},
        {"operations_group", {}},
        {"no_such_app", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(menuIds(*open("T", c.appId)), c.menus) << c.appId;
}

TEST_F(Frame, APushedScreenIsFramedOnItsCallersNavigatorOrDeletedWithoutOne)
{
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    // The caller serves to find the navigator: push() looks for the one that holds this widget.
    QWidget* caller = navigator.top();
    auto* screen = new QLabel(QStringLiteral("bill"));
    OdooScaffold* frame =
        OdooScaffold::push(caller, screen, QStringLiteral("BILL/0001"), QStringLiteral("sales_app"), frameServices());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(top(), frame);
    EXPECT_EQ(frame->body(), screen);
    EXPECT_EQ(frame->title(), QStringLiteral("BILL/0001"));
    EXPECT_EQ(frame->applicationId(), QStringLiteral("sales_app"));

    QWidget loose;
    // push() takes over the screen even when it finds no navigator. The pointer is null right
    // after the call, with no events processed in between, so the screen is deleted at once and
    // the caller must not touch it again.
    QPointer<QLabel> orphan = new QLabel(QStringLiteral("orphan"));
    EXPECT_EQ(OdooScaffold::push(&loose, orphan, QStringLiteral("T"), QStringLiteral("sales_app"), frameServices()),
              nullptr);
    EXPECT_TRUE(orphan.isNull());
    // A null screen gives a null frame and leaves the stack as it was, which the check of the top
    // page confirms.
    EXPECT_EQ(OdooScaffold::push(caller, nullptr, QStringLiteral("T"), QStringLiteral("sales_app"), frameServices()),
              nullptr);
    EXPECT_EQ(top(), frame);
}

// A "&" in a menu's text is shown as written, never taken for a shortcut mark.
TEST_F(Frame, MenuTextsAreShownAsWritten)
{
    OdooScaffold* frame = open("Settings", "settings_app");
    QStringList shown;
    for (QWidget* menu : frame->topMenus()) {
        if (auto* button = qobject_cast<QPushButton*>(menu))
            shown << shownText(button->text()).remove(QStringLiteral("  ▾"));
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Users & Security"))) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Hardware & Printing"))) << shown.join('|').toStdString();
    // The position in the list of texts is used as an index into the menus. That holds as long as
    // each menu is a push button, since the loop above skips any other widget.
    auto* users = qobject_cast<TopMenuDropdown*>(frame->topMenus()[shown.indexOf(QStringLiteral("Users & Security"))]);
    ASSERT_NE(users, nullptr);
    const QPointF inside(5, 5);
    // The enter event is built and sent by hand, so the test does not depend on where the real
    // mouse pointer is.
    QEnterEvent enter(inside, inside, users->mapToGlobal(inside));
    QApplication::sendEvent(users, &enter);
    ASSERT_TRUE(users->popup()->isVisible());
    QStringList entries;
    for (QAction* action : users->popup()->actions()) entries << shownText(action->text());
    EXPECT_EQ(entries, (QStringList{"Users Management", "Roles Management"}));
    // An open popup takes the mouse input, so it is closed before the test ends.
    users->popup()->hide();
}

TEST_F(Frame, ADropDownOpensOnHoverAndItsChoiceOpensANewFrame)
{
    OdooScaffold* frame = open("Inventory", "inventory_app");
    TopMenuDropdown* products = dropdown(frame, "products_group");
    ASSERT_NE(products, nullptr);
    const QPointF inside(5, 5);
    QEnterEvent enter(inside, inside, products->mapToGlobal(inside));
    QApplication::sendEvent(products, &enter);
    QMenu* popup = products->popup();
    ASSERT_TRUE(popup->isVisible());
    QStringList items;
    for (QAction* a : popup->actions()) items << a->data().toString();
    EXPECT_EQ(items, QStringList({"product_templates", "product_variants", "categories", "attributes", "uom",
                                  "uom_categories"}));
    // Just below the bar.
    EXPECT_EQ(popup->pos().y(), products->mapToGlobal(QPoint(0, 0)).y() + OdooScaffold::kBarHeight);

    // Index 2 is "categories" in the list checked above. Its frame goes on top of the launcher and
    // the inventory frame, which makes the depth 3.
    popup->actions()[2]->trigger();
    popup->hide();
    ASSERT_EQ(navigator.depth(), 3);
    OdooScaffold* categories = top();
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->title(), "Categories");
    EXPECT_EQ(categories->applicationId(), "inventory_app");
    EXPECT_EQ(categories->body()->objectName(), "CategoryScreen");
    EXPECT_EQ(menuIds(*categories), menuIds(*frame)) << "the application's menus stay";

    // A button opens its screen the same way; back returns to the screen before.
    QTest::mouseClick(qobject_cast<TopMenuButton*>(categories->topMenus()[0]), Qt::LeftButton);
    ASSERT_EQ(navigator.depth(), 4);
    EXPECT_EQ(top()->title(), "Dashboard");
    EXPECT_EQ(top()->body()->objectName(), "InventoryDashboardScreen");
    navigator.pop();
    // The same frame object comes back, not one built anew.
    EXPECT_EQ(top(), categories);
}

TEST_F(Frame, TheLauncherButtonAndLogoutLeaveOnePage)
{
    open("A", "inventory_app");
    open("B", "inventory_app");
    // The launcher page, A and B are on the stack here; the button replaces the three of them with
    // one newly built launcher.
    QTest::mouseClick(top()->launcherButton(), Qt::LeftButton);
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->objectName(), "launcher");

    OdooScaffold* frame = open("C", "pos_app");
    EXPECT_EQ(frame->launcherButton()->toolTip(), "App Launcher");
    EXPECT_EQ(frame->logoutAction()->text(), "Logout");
    // Logging out both clears the current user and replaces the stack with the page from the home
    // builder.
    frame->logoutAction()->trigger();
    EXPECT_FALSE(users.currentUser());
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->objectName(), "home");
}

TEST_F(Frame, AnApplicationWhoseKeyIsRefusedShowsNoMenus)
{
    // Replaces the administrator with a user who holds a single permission. The inventory menus
    // still number four, as they do for the administrator.
    signIn(QStringLiteral("clerk"), {QStringLiteral("inventory.access")});
    EXPECT_EQ(menuIds(*open("Inventory", "inventory_app")).size(), 4);
    // A screen may frame itself under accounting; its menus stay closed to him.
    EXPECT_TRUE(menuIds(*open("Journal", "accounting_app")).isEmpty());
}

TEST_F(Frame, TextsFollowTheLanguageAndTheBarMirrors)
{
    LocalizationsScope scope(nullptr, QLocale(QStringLiteral("en")));
    // Uses the title builder of a real menu entry, which looks its text up anew when called. A
    // fixed string could not show that the title follows the language.
    auto* frame = new OdooScaffold(MenuConfig::mainMenu()[2].titleBuilder, QStringLiteral("inventory_app"), new QWidget,
                                   frameServices());
    navigator.push(frame);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    EXPECT_EQ(frame->title(), "Inventory");

    scope.setLocale(QLocale(QStringLiteral("ar")));
    // The locale change is not relied on to mirror the layout: the direction is set on the
    // navigator and passes down to the frame inside it.
    navigator.setLayoutDirection(Qt::RightToLeft);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->title(), "المخزون");
    EXPECT_EQ(frame->logoutAction()->text(), "تسجيل الخروج");
    // Compares just the beginning, because a drop-down's text ends with an arrow.
    EXPECT_TRUE(dropdown(frame, "products_group")->text().startsWith("المنتجات"));
    // Maps positions into the frame, so that widgets with different parents can be compared.
    const auto x = [frame](QWidget* w) { return w->mapTo(frame, QPoint()).x(); };
    // Mirrored, the launcher button is at the right edge with the larger x, and the first menu
    // lies to the right of the second.
    EXPECT_GT(x(frame->launcherButton()), x(frame->userMenuButton()));
    EXPECT_GT(x(frame->topMenus()[0]), x(frame->topMenus()[1]));
}

TEST_F(Frame, TheBodyTakesTheThemesBackgroundAsTheThemeChanges)
{
    OdooScaffold* frame = open("Sales", "sales");
    // The parent of the body is the area that shows the theme's background, which the plain label
    // lets through.
    QWidget* body = frame->body()->parentWidget();
    // The notifier is a single shared instance; ending the loop on light leaves that mode set for
    // whatever runs next.
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        ThemeNotifier::instance().setMode(mode);
        OdooTheme::apply(mode, false);
        QCoreApplication::processEvents();
        saveScreenshot(navigator, mode == ThemeMode::dark ? QStringLiteral("frame_body_dark")
                                                          : QStringLiteral("frame_body_light"));
        const QImage picture = body->grab().toImage();
        // Samples two pixels in from the bottom right corner, away from the label's text, so the
        // colour read is pure background.
        EXPECT_EQ(picture.pixelColor(picture.width() - 2, picture.height() - 2), OdooTheme::of(mode).background)
            << (mode == ThemeMode::dark ? "dark" : "light");
    }
}

// A large screen is restyled when it moves into its frame, and not again for
// the frame's own sheet: each restyling of a form of some hundred widgets is
// felt when it opens.
TEST_F(Frame, AScreenIsNotRestyledAgainForItsFramesSheet)
{
    struct StyleChanges : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Counts the event and passes it on, so the field is still restyled as usual.
            if (event->type() == QEvent::StyleChange) ++seen;
            return false;
        }
    } changes;
    auto* body = new QWidget;
    body->setStyleSheet(QStringLiteral("QLabel { color: #123456; }"));
    auto* field = new QLabel(QStringLiteral("field"), body);
    // Polished before the filter is installed, so the field's first styling is not counted as a
    // change.
    field->ensurePolished();
    field->installEventFilter(&changes);
    auto* frame = new OdooScaffold([](const QObject*) { return QStringLiteral("Form"); },
                                   QStringLiteral("inventory_app"), body, frameServices());
    // The move itself tells a widget of a styled screen twice (its parent's
    // sheet, then its own); the frame's sheet set after the move added two more.
    EXPECT_LE(changes.seen, 2);
    navigator.push(frame);
    // The theme still reaches a frame already made.
    const ThemeMode before = ThemeNotifier::instance().mode();
    const QString sheet = frame->styleSheet();
    // Picks the mode that is not active, so that a real change happens whatever mode earlier tests
    // left behind.
    ThemeNotifier::instance().setMode(before == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark);
    EXPECT_NE(frame->styleSheet(), sheet);
    // Restores the shared mode for later tests. The sheet must also return to the same text, which
    // shows that it depends on the mode and does not grow with each switch.
    ThemeNotifier::instance().setMode(before);
    EXPECT_EQ(frame->styleSheet(), sheet);
}
