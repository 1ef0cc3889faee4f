/*
 * Exercises the application launcher as a page in a real navigator: what a tap on a tile opens,
 * how the tiles are laid out, and what the bar shows. The fixture gives the navigator a home page,
 * and show() makes the launcher the only page, so depth 1 means that nothing was opened and depth
 * 2 that one frame was pushed. Screens are registered and users signed in before show(), because
 * the launcher's tiles depend on both. The clock's formatting is tested separately as plain
 * functions.
 */
#include "ui/shell/app_launcher_screen.h"
#include "core/common/time.h"
#include "core/l10n/localizations_scope.h"
#include "shell_fixture.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/theme_notifier.h"

#include <QTest>
#include <QToolButton>

namespace {

// A window's page stack with the launcher on it and "home" as its root route.
class Launcher : public ShellFixture {
protected:
    void SetUp() override
    {
        // The root route is a bare label with a known object name, which lets the logout test
        // recognise where the user ends up.
        navigator.setHomeBuilder([] {
            auto* home = new QLabel(QStringLiteral("home"));
            home->setObjectName(QStringLiteral("home"));
            return home;
        });
        navigator.resize(1280, 720);
    }

    AppLauncherScreen* show()
    {
        auto* launcher = new AppLauncherScreen(frameServices(), settings);
        // Replaces whatever the navigator held, so a test may call show() repeatedly, but pointers
        // to an earlier launcher or its tiles must not be used afterwards.
        navigator.replaceAll(launcher);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return launcher;
    }

    // Returns null when the launcher has no tile of that id, so callers check the result before
    // clicking where a missing tile is possible.
    static AppIcon* tile(AppLauncherScreen* launcher, const char* id)
    {
        for (AppIcon* t : launcher->tiles())
            if (t->entry().id == id) return t;
        return nullptr;
    }

    Navigator navigator;
};

}  // namespace

TEST_F(Launcher, TapRules)
{
    registerAllScreens();
    signInAdmin();
    struct Case {
        const char* tile;
        const char* title;
        const char* body;
    };
    // An application without a screen of its own opens the first one below
    // it, under the application's title and id.
    const std::vector<Case> cases = {
        {"pos_app", "Point of Sale", "SessionSelectionScreen"},
        {"sales_app", "Sales", "SaleOrdersScreen"},
        {"purchases_app", "Purchases", "PurchaseOrdersScreen"},
        {"settings_app", "Settings", "SettingsScreen"},
    };
    AppLauncherScreen* launcher = show();
    for (const Case& c : cases) {
        AppIcon* t = tile(launcher, c.tile);
        ASSERT_NE(t, nullptr) << c.tile;
        QTest::mouseClick(t, Qt::LeftButton);
        ASSERT_EQ(navigator.depth(), 2) << c.tile;
        auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), c.title);
        EXPECT_EQ(frame->applicationId(), c.tile);
        EXPECT_EQ(frame->body()->objectName(), c.body);
        // Goes back to the launcher, so the next case again starts from depth 1 with the same
        // tiles.
        navigator.pop();
    }

    // Logout comes last because it resets the stack to the home page; the launcher is no longer on
    // it afterwards.
    QTest::mouseClick(tile(launcher, "logout"), Qt::LeftButton);
    EXPECT_FALSE(users.currentUser());
    ASSERT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top()->objectName(), "home");
}

TEST_F(Launcher, ATileWithNoScreenTheUserMayOpenDoesNothing)
{
    // The only screen of Point of Sale needs a right this user lacks.
    registerScreen(QStringLiteral("PosDashboardScreen"));
    signIn(QStringLiteral("clerk"), {});
    AppLauncherScreen* launcher = show();
    // The tile is shown although its screen is refused, so the tap itself has to find that there
    // is nothing to open.
    ASSERT_NE(tile(launcher, "pos_app"), nullptr);
    QTest::mouseClick(tile(launcher, "pos_app"), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), 1);

    // Nor is an application opened whose own key is refused.
    registerScreen(QStringLiteral("SaleOrdersScreen"));
    const MenuItem sales = MenuConfig::mainMenu()[1];
    // The entry is taken by position, so this guards against a reordered menu silently testing
    // another application.
    ASSERT_EQ(sales.id, "sales_app");
    // This user gets no Sales tile to click, so the entry is opened directly to reach the
    // permission check behind it.
    launcher->openEntry(sales);
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(Launcher, SevenTilesMakeFourRowsTheLastOneCentred)
{
    registerAllScreens();
    // An empty builder takes one screen away again, which leaves seven of the eight tiles: three
    // rows of two and one tile over.
    MenuScreens::registerScreen(QStringLiteral("DashboardScreen"), {});
    signInAdmin();
    AppLauncherScreen* launcher = show();
    const auto rows = launcher->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3].size(), 1);
    EXPECT_EQ(rows[3][0]->entry().id, "logout");
    const auto centreX = [&](QWidget* w) { return w->mapTo(launcher, w->rect().center()).x(); };
    const int pairCentre = (centreX(rows[0][0]) + centreX(rows[0][1])) / 2;
    // Whole-pixel centres and the halved sum above both round, hence the tolerance of 2.
    EXPECT_NEAR(centreX(rows[3][0]), pairCentre, 2);
    // 60 between the cards of a row, 30 between rows.
    const QRect a(rows[0][0]->mapTo(launcher, QPoint()), rows[0][0]->size());
    const QRect b(rows[0][1]->mapTo(launcher, QPoint()), rows[0][1]->size());
    const QRect below(rows[1][0]->mapTo(launcher, QPoint()), rows[1][0]->size());
    // QRect::right() is the last pixel inside, so the 1 is taken off to get the true gap: edges at
    // 99 and 100 leave 100 - 99 - 1 = 0. Each widget also carries kMargin around its card, and the
    // two facing margins are added to turn the gap between widgets into the gap between cards.
    EXPECT_EQ(b.left() - a.right() - 1 + 2 * AppIcon::kMargin, 60);
    EXPECT_EQ(below.top() - a.bottom() - 1 + 2 * AppIcon::kMargin, 30);
}

TEST_F(Launcher, TheTilesAndTheBarFollowTheLayoutDirection)
{
    registerAllScreens();
    signInAdmin();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        navigator.setLayoutDirection(direction);
        // A new launcher is built for each direction. All positions are then mapped to it, since
        // coordinates relative to different parents could not be compared.
        AppLauncherScreen* launcher = show();
        const auto first = launcher->rows()[0];
        const int x0 = first[0]->mapTo(launcher, QPoint()).x();
        const int x1 = first[1]->mapTo(launcher, QPoint()).x();
        const int brand = launcher->findChild<QLabel*>("launcherBrand")->mapTo(launcher, QPoint()).x();
        const int theme = launcher->themeButton()->mapTo(launcher, QPoint()).x();
        if (direction == Qt::LeftToRight) {
            EXPECT_LT(x0, x1);
            EXPECT_LT(brand, theme);
        } else {
            EXPECT_GT(x0, x1);
            EXPECT_GT(brand, theme);
        }
    }
}

TEST_F(Launcher, TheThemeSwitchStoresTheChoiceAndSetsTheMode)
{
    AppLauncherScreen* launcher = show();
    EXPECT_FALSE(launcher->isDark());
    // The launcher starts light, so the first click must give dark and the second light again.
    // After each one the launcher, the stored setting and the application-wide mode have to agree.
    for (const bool dark : {true, false}) {
        QTest::mouseClick(launcher->themeButton(), Qt::LeftButton);
        EXPECT_EQ(launcher->isDark(), dark);
        EXPECT_EQ(settings.getDarkMode(), dark);
        EXPECT_EQ(ThemeNotifier::instance().mode(), dark ? ThemeMode::dark : ThemeMode::light);
    }
    // A launcher opened later starts in the stored look.
    settings.setDarkMode(true);
    EXPECT_TRUE(AppLauncherScreen(frameServices(), settings).isDark());
}

TEST(LauncherClock, TwelveHourTimeAndShortDateInTheInterfacesLanguage)
{
    struct Case {
        QTime time;
        bool arabic;
        const char* text;
    };
    // The cases sit on the edges of the 12-hour clock: hour 0 is written 12 AM, noon is 12 PM, and
    // 15 becomes 3. Minutes keep two digits while hours have no leading zero, and Arabic changes
    // the day-half mark but not the digits.
    for (const Case& c : std::vector<Case>{{QTime(15, 5), false, "3:05 PM"},
                                           {QTime(0, 30), false, "12:30 AM"},
                                           {QTime(12, 0), false, "12:00 PM"},
                                           {QTime(9, 7), false, "9:07 AM"},
                                           {QTime(2, 19), true, "2:19 ص"},
                                           {QTime(15, 5), true, "3:05 م"}})
        EXPECT_EQ(AppLauncherScreen::clockTime(c.time, c.arabic), QString::fromUtf8(c.text));
    EXPECT_EQ(AppLauncherScreen::clockDate(QDate(2026, 12, 14)), "Mon 14 Dec");
    EXPECT_EQ(AppLauncherScreen::clockDate(QDate(2026, 12, 17), true), QStringLiteral("الخميس 17 ديسمبر"));
}

TEST_F(Launcher, ClockAndUserChip)
{
    // The clock is fixed for the whole process, so the text is predictable; it is reset below,
    // before the user chip is checked.
    Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(15, 5)));
    {
        AppLauncherScreen nobody(frameServices(), settings);
        EXPECT_EQ(nobody.userChip(), nullptr);
        EXPECT_EQ(nobody.clockText(), "3:05 PM\nMon 14 Dec");
        // Arabic once the interface turns Arabic.
        LocalizationsScope arabic(&nobody, QLocale(QStringLiteral("ar")));
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers at once, so the clock text can be read on the next line without
        // running the event loop.
        QCoreApplication::sendEvent(&nobody, &change);
        EXPECT_EQ(nobody.clockText(), QStringLiteral("3:05 م\nالاثنين 14 ديسمبر"));
    }
    Clock::reset();
    struct Case {
        const char* name;
        const char* initial;
    };
    // The chip shows the display name, not the sign-in name with its u_ prefix. Its initial is
    // upper-cased, and an empty name must give an empty initial and still a chip.
    for (const Case& c : std::vector<Case>{{"sara", "S"}, {"", ""}}) {
        signIn(QStringLiteral("u_") + QString::fromUtf8(c.name), {}, false, QString::fromUtf8(c.name));
        AppLauncherScreen launcher(frameServices(), settings);
        ASSERT_NE(launcher.userChip(), nullptr);
        EXPECT_EQ(launcher.userChip()->findChild<QLabel*>("userInitial")->text(), c.initial);
        EXPECT_EQ(launcher.userChip()->findChild<QLabel*>("userName")->text(), c.name);
    }
}
