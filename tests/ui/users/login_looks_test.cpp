#include "login_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/users/restricted_shift_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <map>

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

    // The closed box shows the whole name of either language, beside its globe and arrow: its ink spans
    // at least the name's own width.
    QComboBox* box = page->languageBox();
    for (int index = 0; index < box->count(); ++index) {
        box->setCurrentIndex(index);
        QCoreApplication::processEvents();
        const QImage picture = box->grab().toImage();
        std::map<QRgb, int> counts;
        for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, picture.height() / 2)];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        int inked = 0;
        for (int x = 0; x < picture.width(); ++x) {
            for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y) {
                const QRgb p = picture.pixel(x, y);
                if (std::abs(qGray(p) - qGray(background)) > 40) {
                    ++inked;
                    break;
                }
            }
        }
        const int name = box->fontMetrics().horizontalAdvance(box->itemText(index));
        EXPECT_GE(inked * picture.devicePixelRatio(), name) << box->itemText(index).toStdString();
        saveScreenshot(*box, QStringLiteral("login_language_box_%1").arg(index) + suffix);
    }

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
    navigator.replaceTop(new RestrictedShiftPage(FrameServices{users, notifications, graph.versions}));
    QCoreApplication::processEvents();
    saveScreenshot(navigator, "restricted" + suffix);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, LoginLooks,
                         ::testing::Combine(::testing::Values("en", "ar"),
                                            ::testing::Values(ThemeMode::light, ThemeMode::dark)));
