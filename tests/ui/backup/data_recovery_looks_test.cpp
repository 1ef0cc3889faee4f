/*
 * Walks the data recovery screen through its states and saves a picture of each, once for every
 * language and theme listed at the end. The test writes a table twice, opens the screen and clicks
 * two section headers, then holds a reset midway to show the busy layer. It cancels the reset and
 * restore questions, and lastly accepts a reset to show the reconciliation message. The steps
 * share one screen and one reset object, so their order matters.
 */
#include "recovery_fixture.h"
#include "support/look_setup.h"
#include "support/screenshots.h"

#include <QScrollArea>
#include <QScrollBar>

// Pictures of the data recovery screen in English and Arabic, light and
// dark: its texts stay English, its layout follows the direction.
namespace {

struct RecoveryLook {
    const char* language;
    bool dark;
};

class DataRecoveryLooks : public RecoveryFixture, public ::testing::WithParamInterface<RecoveryLook> {
protected:
    void SetUp() override
    {
        RecoveryFixture::SetUp();
        code = QString::fromLatin1(GetParam().language);
        mode = GetParam().dark ? ThemeMode::dark : ThemeMode::light;
        // Kept as the expected layout direction, which the test compares with the screen's own.
        arabic = applyLook(scope, code, mode);
    }
    void TearDown() override
    {
        // The look is undone before the base fixture goes, in the reverse order of SetUp.
        resetLook();
        RecoveryFixture::TearDown();
    }
    QString suffix() const { return lookSuffix(code, mode); }

    QString code;
    ThemeMode mode = ThemeMode::light;
    bool arabic = false;
};

}  // namespace

TEST_P(DataRecoveryLooks, Screen)
{
    signIn();
    enrolled = true;
    graph.store.writeTable("pos_orders", {Json{{"id", 1}}, Json{{"id", 2}}});
    at(20);
    // Order 2 is absent from this second write. The restore step below takes the first restore
    // button of pos_orders, so the table must have at least one by then.
    graph.store.writeTable("pos_orders", {Json{{"id", 1}}});
    open();
    EXPECT_EQ(screen->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    saveScreenshot(*screen, QStringLiteral("data_recovery") + suffix());
    screen->sectionHeader("pos_orders")->click();
    screen->sectionHeader("payments")->click();
    auto* scroll = screen->findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Lets pending layout and paint events run before the picture.
    QCoreApplication::processEvents();
    saveScreenshot(*screen, QStringLiteral("data_recovery_sections") + suffix());

    // The busy layer over the page, and the question of a restore.
    std::promise<void> release;
    // The future stays unready until release is set, which holds the reset at its inspection while
    // the busy picture is taken.
    reset.hold = release.get_future().share();
    screen->resetButton()->click();
    // The click only starts the work, so the picture has to wait until the inspection has been
    // entered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reset.inspections.load() == 1; }, kWaitMs));
    saveScreenshot(*screen, QStringLiteral("data_recovery_busy") + suffix());
    // Registered before the release, because the question comes up only once the inspection can
    // finish. Cancelling it ends this reset, and the restore step follows.
    onNextModal([this](QWidget* dialog) {
        saveScreenshot(*dialog, QStringLiteral("data_recovery_reset_question") + suffix());
        qobject_cast<ConfirmationDialog*>(dialog)->cancelButton()->click();
    });
    run([&] { release.set_value(); });

    onNextModal([this](QWidget* dialog) {
        saveScreenshot(*dialog, QStringLiteral("data_recovery_restore_question") + suffix());
        qobject_cast<ConfirmationDialog*>(dialog)->cancelButton()->click();
    });
    run([&] { screen->restoreButtons("pos_orders").first()->click(); });

    reset.reconciliation.ran = true;
    // The completed disposition appears with both true and false, so the message is pictured with
    // both variants.
    reset.reconciliation.operations = {{PosResetDisposition::completed, true},
                                       {PosResetDisposition::completed, false},
                                       {PosResetDisposition::terminal, false},
                                       {PosResetDisposition::preserved, true}};
    answerNext(true);
    // The future in hold stays ready once set, so this second reset runs through without stopping.
    run([&] { screen->resetButton()->click(); });
    ConfirmationDialog* shown = message();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    saveScreenshot(*shown, QStringLiteral("data_recovery_reconciled") + suffix());
    shown->confirmButton()->click();
}

INSTANTIATE_TEST_SUITE_P(Languages, DataRecoveryLooks,
                         ::testing::Values(RecoveryLook{"en", false}, RecoveryLook{"en", true},
                                           RecoveryLook{"ar", false}, RecoveryLook{"ar", true}),
                         [](const ::testing::TestParamInfo<RecoveryLook>& param) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ; {"ar", true} becomes "ar_dark".
                             return std::string(param.param.language) + (param.param.dark ? "_dark" : "_light");
                         });
