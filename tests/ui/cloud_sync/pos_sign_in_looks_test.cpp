/*
 * Shows the real sign-in page at a set size, types into it, saves a screenshot and then probes two
 * pixels and the place of the submit button. The fixture holds the clock at 18:00 on 14 March
 * 2026, so lines that depend on the time come out alike on each run. The sample texts follow the
 * application's layout direction, which therefore has to be set before a test body runs.
 */
#include "core/common/time.h"
#include "core/l10n/localizations_scope.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/cloud_sync/pos_sign_in_screen.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_colors.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Pictures of the cloud sign-in page in English and Arabic, light and dark
// (the page keeps the kit's colours in both), in the two arrangements: a
// fresh form online with a shift left open and an error, and a remembered
// cashier offline while signing in.
namespace {

class SignInLookFixture : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(18, 0))); }
    void TearDown() override { Clock::reset(); }

    // The one flag decides two things: with a remembered cashier the page is also busy, without
    // one it carries an error. The open shift is there in both.
    PosSignInInputs lookInputs(bool remembered, bool online) const
    {
        const bool arabic = QApplication::layoutDirection() == Qt::RightToLeft;
        PosSignInInputs in;
        in.identity = {QStringLiteral("till-01"),
                       arabic ? QStringLiteral("الفرع الرئيسي") : QStringLiteral("Main Street"),
                       QStringLiteral("v1.4.0 · Windows"), std::nullopt};
        // 3 h 59 min before the fixed 18:00, so the last sync falls at 14:01.
        in.backend = {online, online ? 0 : 3, Clock::now().addSecs(-(3 * 3600 + 59 * 60))};
        in.facts = PosBackendFacts{QStringLiteral("cloud.vaxel.example")};
        in.openShift = PosOpenShiftSummary{QDateTime(QDate(2026, 3, 14), QTime(8, 0)),
                                           QStringLiteral("sara"),
                                           14,
                                           1284.5,
                                           2,
                                           arabic ? QStringLiteral("ر.س") : QStringLiteral("SAR")};
        if (remembered) {
            in.remembered = PosRememberedCashier{QStringLiteral("sara.haddad@example.com"),
                                                 arabic ? QStringLiteral("سارة حداد") : QStringLiteral("Sara Haddad"),
                                                 QDateTime(QDate(2026, 3, 13), QTime(9, 5))};
            in.busy = true;
        } else {
            in.error = QStringLiteral("Sign-in failed: Invalid email or password");
        }
        return in;
    }

    void look(bool remembered, bool online, QSize size, const QString& name)
    {
        PosSignInScreen screen(
            lookInputs(remembered, online), [](const QString&, const QString&, bool) {}, [](const QString&) {});
        screen.resize(size);
        // Only the fresh form shows the email field, so the remembered picture skips it.
        if (!remembered) QTest::keyClicks(screen.emailField(), QStringLiteral("sara@example.com"));
        screen.show();
        // ASSERT leaves only this function, not the calling test; that is enough while look() is
        // the last statement of each test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        QTest::keyClicks(screen.passwordField(), QStringLiteral("secret"));
        saveScreenshot(screen, name);
        // The kit's paper and the white fields in the dark theme too.
        const QImage picture = screen.grab().toImage();
        // Three pixels under the top edge, in the middle, has to stay bare background; content
        // moved up there would fail this.
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, 3), PosColors::color(PosColors::kPaper));
        QLineEdit* field = screen.passwordField();
        const QPoint inside = field->mapTo(&screen, QPoint(field->width() - 4, field->height() / 2));
        EXPECT_EQ(picture.pixelColor(inside), QColor(Qt::white)) << name.toStdString();
        // Nothing of the form leaves the page at its width.
        const QRect button = QRect(screen.submitButton()->mapTo(&screen, QPoint()), screen.submitButton()->size());
        EXPECT_LE(button.right(), screen.width());
        EXPECT_GE(button.left(), 0);
    }

    // A member, so it is in place before SetUp and outlives the page that look() creates.
    LocalizationsScope scope{nullptr};
};

class PosSignInLooks : public LooksOf<SignInLookFixture> {};

}  // namespace

// 1280 lies above the 980 at which the page takes two columns; the 800 of the narrow tests lies
// below it.
TEST_P(PosSignInLooks, FreshOnlineWide)
{
    look(false, true, {1280, 720}, QStringLiteral("pos_sign_in_fresh_1280") + suffix);
}

TEST_P(PosSignInLooks, FreshOnlineNarrow)
{
    look(false, true, {800, 600}, QStringLiteral("pos_sign_in_fresh_800") + suffix);
}

TEST_P(PosSignInLooks, RememberedOfflineWide)
{
    look(true, false, {1280, 720}, QStringLiteral("pos_sign_in_remembered_1280") + suffix);
}

TEST_P(PosSignInLooks, RememberedOfflineNarrow)
{
    look(true, false, {800, 600}, QStringLiteral("pos_sign_in_remembered_800") + suffix);
}

// Each test above runs once per value of everyLook(), so a new TEST_P adds that many pictures.
INSTANTIATE_TEST_SUITE_P(Languages, PosSignInLooks, everyLook(), lookName);
