/*
 * Takes the launcher, an application frame and one open drop-down through four looks, checking on
 * the way that the tile titles fit and that the popup really opens. SetUp() applies language,
 * theme, direction and font before the test body builds any page, so the widgets are created in
 * their final look. TearDown() undoes the look, which reaches beyond the fixture.
 */
#include "core/l10n/localizations_scope.h"
#include "shell_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/app_launcher_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shell/top_menu_dropdown.h"

#include <QEnterEvent>
#include <QMenu>
#include <QTest>

// Renders the launcher and the frame in English and Arabic, light and dark.
// The pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

struct Look {
    const char* language;
    bool dark;
};

class BackOfficeLooks : public ShellFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        registerAllScreens();
        signIn(QStringLiteral("sara"), {}, true, QStringLiteral("Sara Haddad"));
        settings.setDarkMode(GetParam().dark);
        // The result tells whether the language is Arabic, and the layout direction and font below
        // depend on it.
        const bool arabic = applyLook(scope, QString::fromLatin1(GetParam().language),
                                      GetParam().dark ? ThemeMode::dark : ThemeMode::light);
        navigator.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        if (arabic) navigator.setFont(QFont(QStringLiteral("Noto Kufi Arabic"), 10));
        navigator.resize(1280, 720);
        // Keeps the pictures of the four runs apart, for example launcher_ar_dark and
        // launcher_en_light.
        suffix = QStringLiteral("_%1_%2").arg(QString::fromLatin1(GetParam().language),
                                              GetParam().dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }

    void TearDown() override
    {
        resetLook();
        ShellFixture::TearDown();
    }

    LocalizationsScope scope{nullptr};
    Navigator navigator;
    QString suffix;
};

}  // namespace

TEST_P(BackOfficeLooks, LauncherAndFrame)
{
    auto* launcher = new AppLauncherScreen(frameServices(), settings);
    navigator.push(launcher);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    // An administrator with every screen registered sees all eight applications; the tap further
    // down picks a tile by position and relies on this.
    ASSERT_EQ(launcher->tiles().size(), 8);
    for (AppIcon* tile : launcher->tiles()) {
        const QString title = tile->entry().title(tile);
        const int width = QFontMetrics(tile->font()).horizontalAdvance(title);
        // Measured with the tile's own font, so a longer translation or a wider Arabic font that
        // would overflow the card fails here.
        EXPECT_LT(width, AppIcon::kWidth) << title.toStdString();
    }
    saveScreenshot(navigator, QStringLiteral("launcher") + suffix);

    QTest::mouseClick(launcher->tiles()[2], Qt::LeftButton);
    auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
    ASSERT_NE(frame, nullptr);
    // Lets pending layout and paint work finish before the picture is taken.
    QCoreApplication::processEvents();
    saveScreenshot(navigator, QStringLiteral("frame") + suffix);

    auto* products = qobject_cast<TopMenuDropdown*>(frame->topMenus()[1]);
    ASSERT_NE(products, nullptr);
    const QPointF inside(5, 5);
    // A made-up enter event opens the popup as hovering would, without depending on where the real
    // pointer is.
    QEnterEvent enter(inside, inside, products->mapToGlobal(inside));
    QApplication::sendEvent(products, &enter);
    ASSERT_TRUE(products->popup()->isVisible());
    saveScreenshot(*products->popup(), QStringLiteral("frame_popup") + suffix);
    products->popup()->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, BackOfficeLooks,
                         ::testing::Values(Look{"en", false}, Look{"en", true}, Look{"ar", false}, Look{"ar", true}),
                         [](const ::testing::TestParamInfo<Look>& param) {
                             // Gives readable test names such as ar_dark.
                             return std::string(param.param.language) + (param.param.dark ? "_dark" : "_light");
                         });
