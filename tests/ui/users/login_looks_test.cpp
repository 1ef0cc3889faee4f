#include "login_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/users/restricted_shift_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

// Renders the login page and the restricted page in both languages and both
// themes. The pictures are written when VAXEL_SCREENSHOTS names a folder.
namespace {

class LoginLooks : public LoginFixture, public ::testing::WithParamInterface<std::tuple<const char*, ThemeMode>> {
protected:
    void TearDown() override
    {
        resetLook();
        LoginFixture::TearDown();
    }
};

}  // namespace

TEST_P(LoginLooks, LoginAndRestrictedPages)
{
    const QString code = QString::fromLatin1(std::get<0>(GetParam()));
    const ThemeMode mode = std::get<1>(GetParam());
    const bool arabic = applyLook(scope, code, mode);
    const QString suffix = lookSuffix(code, mode);

    LoginScreen* page = open();
    page->loginButton()->click();  // empty fields: both messages show
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->usernameError()->isVisible());
    // The window buttons sit on the start side, the language on the end side.
    const int minimizeX = page->findChild<QWidget*>("minimizeButton")->mapTo(page, QPoint()).x();
    const int languageX = page->languageBox()->mapTo(page, QPoint()).x();
    EXPECT_EQ(minimizeX < languageX, !arabic);
    saveScreenshot(navigator, "login" + suffix);

    // The language list opened: both entries whole.
    page->languageBox()->showPopup();
    QWidget* list = page->languageBox()->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QAbstractItemView* view = page->languageBox()->view();
    for (int row = 0; row < page->languageBox()->count(); ++row) {
        const QRect item = view->visualRect(view->model()->index(row, 0));
        EXPECT_TRUE(view->viewport()->rect().contains(item)) << row;
        EXPECT_GE(item.height(), page->languageBox()->fontMetrics().height()) << row;
    }
    saveScreenshot(*list, "login_languages" + suffix);
    page->languageBox()->hidePopup();

    users.initializeDefaultUser();
    ASSERT_TRUE(users.authenticate("admin", "telpu"));
    navigator.replaceTop(new RestrictedShiftPage(users, notifications));
    QCoreApplication::processEvents();
    saveScreenshot(navigator, "restricted" + suffix);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, LoginLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));
