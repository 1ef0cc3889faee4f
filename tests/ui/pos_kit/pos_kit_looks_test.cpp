/*
 * Builds one sample page from the kit's widgets and saves it as a picture for each look. SetUp
 * applies the look, then savePage nests the parts: sampleBody goes into a PosShell, and the shell
 * into a PosScope that carries edition, identity and backend state. Beyond the picture itself, one
 * pixel is checked to show that the theme does not reach the kit's colours. Names, times and
 * states are fixed, so that two runs draw the same content.
 */
#include "core/l10n/localizations_scope.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/pos_kit/pos_arrow.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_row_rule.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_section_rule.h"
#include "ui/pos_kit/pos_shell.h"
#include "ui/pos_kit/pos_tag.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// Pictures of a till page drawn with the kit, in English and Arabic, light
// and dark (the kit keeps its own colours in both), online and offline.
namespace {

// One look to draw. The language is a locale code that also ends up in the picture's file name and
// in the test's name.
struct KitLook {
    const char* language;
    bool dark;
};

class PosKitLooks : public ::testing::TestWithParam<KitLook> {
protected:
    // applyLook sets the language on this fixture's scope and reports whether it is Arabic, which
    // savePage needs to choose the store's name. It has to run before a widget is made, as the
    // words are read while the page is built.
    void SetUp() override
    {
        code = QString::fromLatin1(GetParam().language);
        mode = GetParam().dark ? ThemeMode::dark : ThemeMode::light;
        arabic = applyLook(scope, code, mode);
    }
    // The look reaches beyond this fixture, so it is put back for the tests that run after it.
    void TearDown() override { resetLook(); }

    // A body that shows every part of the kit.
    static QWidget* sampleBody(const PosCopy& copy)
    {
        using namespace PosColors;
        // Each part below is made a child of the body, directly or through its layouts, and is
        // deleted with it.
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(12);
        column->addWidget(new PosText(
            copy.greeting(QStringLiteral("Sara"), 9), [](const PosType& t) { return t.heading(28); }, body));
        column->addWidget(new PosText(
            copy.tagline(PosEdition::retail), [](const PosType& t) { return t.body14(); }, body));
        column->addWidget(new PosSectionRule({}, body));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addWidget(new PosButton(
            copy.continueShift, [] {}, PosButtonVariant::primary, false, std::nullopt, 14,
            PosButton::Arrow{color(kPaper), 18}, body));
        buttons->addWidget(new PosButton(
            copy.useAnotherAccount, [] {}, PosButtonVariant::secondary, false, std::nullopt, 14, std::nullopt, body));
        buttons->addWidget(new PosButton(
            copy.forgotPassword, [] {}, PosButtonVariant::ghost, false, std::nullopt, 14, std::nullopt, body));
        // The empty action makes this button a disabled one, so the picture also holds the faded
        // state.
        buttons->addWidget(
            new PosButton(copy.signOut, {}, PosButtonVariant::primary, false, std::nullopt, 14, std::nullopt, body));
        buttons->addStretch(1);
        column->addLayout(buttons);
        column->addWidget(new PosButton(
            copy.signInTitle, [] {}, PosButtonVariant::primary, true, 52, 16, PosButton::Arrow{color(kPaper), 18},
            body));
        column->addWidget(new PosRowRule(body));
        auto* row = new QHBoxLayout;
        row->addWidget(new PosTag(copy.editionName(PosEdition::retail), color(kBlue), color(kPaper), body));
        row->addWidget(new PosArrow(color(kInk), 18, body));
        // The stretch of 1 gives the text all the spare width of the row; the tag and the arrow
        // keep their own.
        row->addWidget(new PosText(
                           copy.ledgerPromise, [](const PosType& t) { return t.body12(); }, body),
                       1);
        column->addLayout(row);
        column->addStretch(1);
        return body;
    }

    void savePage(const PosBackendState& state, const std::optional<QString>& email, const QString& name)
    {
        // No page exists yet to ask for its locale, so the application is asked; the fixture's
        // scope has no host widget and covers it.
        const PosCopy& copy = PosCopy::of(qApp);
        auto* shell = new PosShell(
            copy.launcherTitle, PosDestination::launcher, [](PosDestination) {}, sampleBody(copy),
            QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
        auto identity = std::make_shared<const PosTerminalIdentity>(PosTerminalIdentity{
            QStringLiteral("till-01"), arabic ? QStringLiteral("الفرع الرئيسي") : QStringLiteral("Main Street"),
            QStringLiteral("v1.4.0 · Linux"), email});
        PosScope page(PosEdition::retail, identity, state, shell);
        page.resize(1100, 420);
        showAndSaveScreenshot(page, name + lookSuffix(code, mode));
        // The point (4, 4) lies in the strip along the top edge. It must have the strip's colour
        // in all four looks, so a dark theme that leaked into the kit would fail here.
        EXPECT_EQ(page.grab().toImage().pixelColor(4, 4), PosColors::color(PosColors::kStrip));
    }

    LocalizationsScope scope{nullptr};
    QString code;
    ThemeMode mode = ThemeMode::light;
    bool arabic = false;
};

}  // namespace

TEST_P(PosKitLooks, TillPageOffline)
{
    savePage(PosBackendState{false, 3, std::nullopt}, std::nullopt, QStringLiteral("pos_shell_offline"));
}

TEST_P(PosKitLooks, TillPageOnlineWithACashier)
{
    // The last sync, at 9:00, lies five minutes before the 9:05 on the shell's clock.
    savePage(PosBackendState{true, 0, QDateTime(QDate(2026, 12, 14), QTime(9, 0))}, QStringLiteral("sara@example.com"),
             QStringLiteral("pos_shell_online"));
}

// Four looks with two tests each give eight pictures.
INSTANTIATE_TEST_SUITE_P(Languages, PosKitLooks,
                         ::testing::Values(KitLook{"en", false}, KitLook{"en", true}, KitLook{"ar", false},
                                           KitLook{"ar", true}),
                         [](const ::testing::TestParamInfo<KitLook>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so language and theme are joined as in
                             // en_dark.
                             return std::string(param.param.language) + (param.param.dark ? "_dark" : "_light");
                         });
