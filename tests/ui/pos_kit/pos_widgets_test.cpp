/*
 * Checks the small widgets of the kit one by one: button, arrow, tag, rules, brand mark and the
 * strip along the top of a page. Colours are read from grabbed pictures where the drawing matters,
 * and from the widget's own accessors where the choice of a value matters. The strip's tests go
 * through ShellPage, which puts a PosShell under a PosScope; new states enter through the scope's
 * update, and the strip and the navigation bar rebuild from it. The tests work on real, shown
 * windows, so they wait for exposure before sending mouse events or grabbing pixels.
 */
#include "core/l10n/localizations_scope.h"
#include "support/log_capture.h"
#include "ui/pos_kit/backend_pill.h"
#include "ui/pos_kit/brand_mark.h"
#include "ui/pos_kit/pos_arrow.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_row_rule.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_section_rule.h"
#include "ui/pos_kit/pos_shell.h"
#include "ui/pos_kit/pos_system_strip.h"
#include "ui/pos_kit/pos_tag.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/shell/odoo_theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace PosColors;

// Each call makes a new object, even for equal words. The scope's test relies on this, as the
// scope takes another object for another identity.
PosScope::Identity identityOf(const char* terminal, const char* store, std::optional<QString> email = {})
{
    return std::make_shared<const PosTerminalIdentity>(PosTerminalIdentity{
        QString::fromUtf8(terminal), QString::fromUtf8(store), QStringLiteral("v1.0 · Linux"), std::move(email)});
}

// A shell under a scope, shown.
struct ShellPage {
    // The clock is fixed at Saturday 5 July 2025, 21:07, which the Arabic strip test expects to
    // read back.
    explicit ShellPage(PosScope::Identity identity, PosBackendState state = {},
                       Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        shell = new PosShell(
            QStringLiteral("Launcher"), PosDestination::launcher, [](PosDestination) {},
            new QLabel(QStringLiteral("body")), QDateTime(QDate(2025, 7, 5), QTime(21, 7)));
        scope = std::make_unique<PosScope>(PosEdition::retail, std::move(identity), state, shell);
        scope->setLayoutDirection(direction);
        scope->resize(1100, 300);
        scope->show();
        // An ASSERT returns from its function and cannot be used in a constructor, so this is an
        // EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(scope.get()));
    }
    std::unique_ptr<PosScope> scope;
    // Points into the tree held by scope, so it is valid only as long as the page is.
    PosShell* shell;
};

QColor pixelAt(QWidget& widget, QPoint at)
{
    const QImage image = widget.grab().toImage();
    // A grab has device pixels while the caller gives widget coordinates: at a ratio of 2 the
    // point (4, 4) is read at (8, 8).
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(QPoint(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)));
}

}  // namespace

TEST(PosButton, WithoutAnActionItIsOffAndAnActionTurnsItOn)
{
    int pressed = 0;
    PosButton button(QStringLiteral("Sign in"), {});
    button.resize(200, 44);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // The empty action alone switches the button off; nothing here calls setEnabled.
    EXPECT_FALSE(button.isEnabled());
    EXPECT_NE(button.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&button, QPoint(100, 22));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isHovered());
    // The fill stays that of a resting button. Being off is no fill of its own but a fading laid
    // over it while drawing, as the next check shows.
    EXPECT_EQ(button.currentFill().fill, color(kBlue));
    // Drawn faded: the fill mixes with what lies under it.
    EXPECT_NE(pixelAt(button, QPoint(4, 4)), color(kBlue));

    // The same button is used on, so an action given later has to switch on both the clicks and
    // the hand cursor.
    button.setOnPressed([&] { ++pressed; });
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // The pointer may still rest on the button after the click, so the pixel is compared with the
    // current fill and not with the plain blue.
    EXPECT_EQ(pixelAt(button, QPoint(4, 4)), button.currentFill().fill);
}

TEST(PosButton, APressDraggedOffCancels)
{
    int pressed = 0;
    QWidget host;
    host.resize(400, 200);
    auto* button = new PosButton(
        QStringLiteral("Continue"), [&] { ++pressed; }, PosButtonVariant::primary, false, std::nullopt, 14,
        std::nullopt, &host);
    button->setGeometry(20, 20, 200, 44);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseMove(button, QPoint(100, 22));
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->currentFill().fill, QColor(0xFF1A5BC4));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 22));
    EXPECT_EQ(button->currentFill().fill, QColor(0xFF12489C));
    // The point (300, 150) is outside the button of 200 by 44. Moving there with the mouse held
    // takes the button out of its pressed state and back to the resting fill, so the release that
    // follows runs nothing.
    QTest::mouseMove(button, QPoint(300, 150));
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(button->currentFill().fill, color(kBlue));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(300, 150));
    EXPECT_EQ(pressed, 0);
}

TEST(PosButton, FillsByVariantAndState)
{
    // Pressed wins over hovered, and it needs no hover, as the third secondary row shows. No fill
    // at all is an empty optional, not a transparent colour. The tints are written with fromRgba
    // because the plain QColor constructor drops the alpha: 0x122E3745 is the ink at 18 of 255,
    // about 7 percent, and pressing doubles it to 36.
    const struct {
        PosButtonVariant variant;
        bool hovered, pressed;
        std::optional<QColor> fill;
        QColor label;
        bool border;
    } cases[] = {
        {PosButtonVariant::primary, false, false, color(kBlue), color(kPaper), false},
        {PosButtonVariant::primary, true, false, QColor::fromRgba(0xFF1A5BC4), color(kPaper), false},
        {PosButtonVariant::primary, true, true, QColor::fromRgba(0xFF12489C), color(kPaper), false},
        {PosButtonVariant::secondary, false, false, std::nullopt, color(kInk), true},
        {PosButtonVariant::secondary, true, false, QColor::fromRgba(0x122E3745), color(kInk), true},
        {PosButtonVariant::secondary, false, true, QColor::fromRgba(0x242E3745), color(kInk), true},
        {PosButtonVariant::ghost, false, false, std::nullopt, color(kBlue), false},
        {PosButtonVariant::ghost, true, false, QColor::fromRgba(0x1A1F6FE5), color(kBlue), false},
        {PosButtonVariant::ghost, true, true, QColor::fromRgba(0x2E1F6FE5), color(kBlue), false},
    };
    for (const auto& c : cases) {
        const PosButton::Fill fill = PosButton::fillOf(c.variant, c.hovered, c.pressed);
        SCOPED_TRACE(toText(c.variant).toStdString() + (c.pressed ? " pressed" : c.hovered ? " hovered" : ""));
        EXPECT_EQ(fill.fill, c.fill);
        EXPECT_EQ(fill.label, c.label);
        EXPECT_EQ(fill.border.has_value(), c.border);
        if (c.border) {
            EXPECT_EQ(*fill.border, color(kRule));
        }
    }
}

TEST(PosButton, KeepsItsColoursUnderTheDarkTheme)
{
    // The theme applies to the whole application, so the last line of the test puts the light one
    // back for the tests that follow.
    OdooTheme::apply(ThemeMode::dark, false);
    QWidget host;
    host.resize(300, 200);
    auto* primary = new PosButton(
        QStringLiteral("Go"), [] {}, PosButtonVariant::primary, true, std::nullopt, 14,
        PosButton::Arrow{color(kPaper), 18}, &host);
    primary->setGeometry(10, 10, 200, 44);
    auto* tag = new PosTag(QStringLiteral("Retail"), color(kBlue), color(kPaper), &host);
    tag->move(10, 80);
    auto* rule = new PosSectionRule({}, &host);
    rule->setGeometry(10, 120, 200, 2);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Its own fill (resting or hovered, as the pointer left it), not the theme's.
    const std::optional<QColor> own = primary->currentFill().fill;
    ASSERT_TRUE(own.has_value());
    EXPECT_TRUE(*own == color(kBlue) || *own == QColor::fromRgba(0xFF1A5BC4));
    // The button starts at (10, 10), so this point lies 4 pixels inside it, clear of its edge and
    // its label.
    EXPECT_EQ(pixelAt(host, QPoint(14, 14)), *own);
    // One pixel inside the tag, which was moved to (10, 80).
    EXPECT_EQ(pixelAt(host, QPoint(11, 81)), color(kBlue));
    // The tag draws its text in capitals while it was given mixed case.
    EXPECT_EQ(tag->shownText(), QStringLiteral("RETAIL"));
    EXPECT_EQ(rule->height(), 2);
    EXPECT_EQ(PosRowRule().height(), 1);
    OdooTheme::apply(ThemeMode::light, false);
}

TEST(PosArrow, PointsToTheEndOfTheLine)
{
    // Both directions use the same two points, 25 and 10, which mirror each other in a width of 36
    // because 35 - 25 = 10. The barb must be drawn at one of them and missing at the other, so an
    // arrow that ignored the direction would fail in one of the rounds.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget host;
        host.setLayoutDirection(direction);
        host.setStyleSheet(QStringLiteral("background: white;"));
        host.resize(60, 60);
        auto* arrow = new PosArrow(Qt::black, 36, &host);
        arrow->move(0, 0);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // A point on the upper barb, near the tip's side.
        const QPoint barb(direction == Qt::LeftToRight ? 25 : 10, 12);
        const QPoint mirrored(direction == Qt::LeftToRight ? 10 : 25, 12);
        const QImage image = arrow->grab().toImage();
        // The alpha limits of 100 and 30 leave room for the soft edges of a smoothed line.
        EXPECT_GT(image.pixelColor(barb).alpha(), 100) << (direction == Qt::LeftToRight ? "ltr" : "rtl");
        EXPECT_LT(image.pixelColor(mirrored).alpha(), 30) << (direction == Qt::LeftToRight ? "ltr" : "rtl");
    }
}

TEST(PosScope, NotifiesOnlyForAnotherStateOrAnotherIdentity)
{
    PosScope::Identity identity = identityOf("till-1", "Main Street");
    ShellPage page(identity, PosBackendState{false, 3, std::nullopt});
    PosSystemStrip* strip = page.shell->strip();
    PosNavBar* bar = page.shell->navBar();
    // The scope is found from a widget deep inside the shell, by which the strip gets its data.
    ASSERT_EQ(PosScope::of(strip), page.scope.get());
    // Building the page has already counted some rebuilds, so the steps are measured from here and
    // not from zero.
    const int stripBefore = strip->rebuilds();
    const int barBefore = bar->rebuilds();
    ASSERT_GT(stripBefore, 0);

    // The steps build on each other: each state is compared with the one the step before left
    // behind. That is why the last step repeats the state exactly and changes only the identity
    // object, so that its rebuild can have no other cause.
    const struct {
        const char* name;
        bool newIdentity;
        PosBackendState state;
        bool rebuilds;
    } steps[] = {
        {"an equal state, the same identity", false, PosBackendState{false, 3, std::nullopt}, false},
        {"another pending count", false, PosBackendState{false, 4, std::nullopt}, true},
        {"online", false, PosBackendState{true, 4, std::nullopt}, true},
        {"a last sync", false, PosBackendState{true, 4, QDateTime(QDate(2025, 1, 1), QTime(9, 0))}, true},
        {"an equal identity in another object", true,
         PosBackendState{true, 4, QDateTime(QDate(2025, 1, 1), QTime(9, 0))}, true},
    };
    int stripCount = stripBefore;
    int barCount = barBefore;
    for (const auto& step : steps) {
        if (step.newIdentity) identity = identityOf("till-1", "Main Street");
        page.scope->update(identity, step.state);
        SCOPED_TRACE(step.name);
        EXPECT_EQ(strip->rebuilds(), stripCount + (step.rebuilds ? 1 : 0));
        EXPECT_EQ(bar->rebuilds(), barCount + (step.rebuilds ? 1 : 0));
        // The real counts are taken over, so one wrong step does not make the later ones fail too.
        stripCount = strip->rebuilds();
        barCount = bar->rebuilds();
    }
    EXPECT_EQ(strip->pill()->text(), QStringLiteral("Odoo connected"));

    // The capture has to exist before of() is called, or the message would be missed.
    LogCapture log;
    QWidget orphan;
    // Outside a scope the answer is null, with a failed check in the log, so a caller has to be
    // ready for null.
    EXPECT_EQ(PosScope::of(&orphan), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Check failed")));
}

TEST(PosSystemStrip, ReadsLeftToRightInArabicWithTheArabicSuffix)
{
    // The page itself runs from right to left; the strip is expected to keep its own order in
    // spite of it.
    ShellPage page(identityOf("till-1", "الفرع الرئيسي"), PosBackendState{false, 3, std::nullopt}, Qt::RightToLeft);
    // This scope is added after the strip was built, so the strip still holds the English words
    // until it hears of the change.
    LocalizationsScope arabic(page.scope.get(), QLocale(QStringLiteral("ar")));
    PosSystemStrip* strip = page.shell->strip();
    QEvent languageChange(QEvent::LanguageChange);  // as a change of language tells every widget
    QCoreApplication::sendEvent(strip, &languageChange);
    // Runs the posted layout work, so that the geometry read below belongs to the Arabic texts.
    QApplication::processEvents();
    const QList<QWidget*> items = strip->items();
    ASSERT_EQ(items.size(), 6);  // mark, name, tag, identity, pill, clock
    for (int i = 1; i < items.size(); ++i) {
        // Each item must end before the next begins, which proves the order and also that none
        // overlap.
        EXPECT_LT(items[i - 1]->geometry().right(), items[i]->geometry().left()) << "item " << i;
    }
    EXPECT_EQ(strip->pill()->text(), QStringLiteral("دون اتصال · 3 في الانتظار"));
    EXPECT_EQ(strip->identityText()->text(), QStringLiteral("till-1 · الفرع الرئيسي"));
    EXPECT_EQ(strip->clock()->text(), QStringLiteral("السبت 5 يوليو · 21:07"));
}

TEST(PosSystemStrip, Clock)
{
    // The day has no leading zero (5 Jul), while hours and minutes have two digits on a 24-hour
    // clock, so midnight is 00:00. The Arabic clock changes the names of day and month but keeps
    // the same digits.
    const struct {
        QDateTime at;
        bool arabic;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(9, 5)), false, "Mon 14 Dec · 09:05"},
        {QDateTime(QDate(2025, 7, 5), QTime(21, 7)), false, "Sat 5 Jul · 21:07"},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), false, "Wed 1 Jan · 00:00"},
        {QDateTime(QDate(2025, 11, 30), QTime(23, 59)), false, "Sun 30 Nov · 23:59"},
        {QDateTime(QDate(2026, 12, 17), QTime(2, 19)), true, "الخميس 17 ديسمبر · 02:19"},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), true, "الأربعاء 1 يناير · 00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(PosSystemStrip::clockText(c.at, c.arabic), QString::fromUtf8(c.text));
}

TEST(PosSystemStrip, TheEmailOnlyWhenSignedInAndThePillOffline)
{
    ShellPage page(identityOf("till-1", "Main Street"), PosBackendState{false, 0, std::nullopt});
    PosSystemStrip* strip = page.shell->strip();
    // Without an email there is no widget for it at all, not an empty one, so email() has to be
    // tested for null.
    EXPECT_EQ(strip->email(), nullptr);
    EXPECT_EQ(strip->pill()->text(), QStringLiteral("Offline · 0 queued"));
    EXPECT_FALSE(strip->pill()->online());
    // The backend state is the same as before; the new identity alone brings the email in.
    page.scope->update(identityOf("till-1", "Main Street", QStringLiteral("sara@example.com")),
                       PosBackendState{false, 0, std::nullopt});
    ASSERT_NE(strip->email(), nullptr);
    EXPECT_EQ(strip->email()->text(), QStringLiteral("sara@example.com"));
    // The six items of a strip without an email, plus the email.
    EXPECT_EQ(strip->items().size(), 7);
    // The clock does not run by itself here: it moves when the shell is told the time.
    page.shell->setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
    EXPECT_EQ(strip->clock()->text(), QStringLiteral("Mon 14 Dec · 09:05"));
}

TEST(PosSystemStrip, ANarrowStripCutsTheTextsAndKeepsTheFixedItems)
{
    ShellPage page(identityOf("a-very-long-terminal-name-for-this-till", "A store with a very long name indeed",
                              QStringLiteral("somebody.with.a.long.address@example.com")),
                   PosBackendState{false, 12, std::nullopt});
    // At 620 pixels the long names cannot all fit, so the strip has to choose what gives way.
    page.scope->resize(620, 300);
    QApplication::processEvents();
    PosSystemStrip* strip = page.shell->strip();
    const QList<QWidget*> items = strip->items();
    EXPECT_EQ(items[0]->size(), QSize(15, 19));
    // These items keep the size they ask for. Item 3, the identity text, is left out because it is
    // the one that is cut.
    for (QWidget* fixed : {items[1], items[2], items[4]}) EXPECT_EQ(fixed->size(), fixed->sizeHint());
    // The character 0x2026 is the ellipsis put at the end of a shortened text.
    EXPECT_TRUE(strip->identityText()->shownText().endsWith(QChar(0x2026)));
}

TEST(BrandMark, AMissingPictureLeavesAnEmptySpace)
{
    BrandMark shipped;
    EXPECT_TRUE(shipped.hasPicture());
    BrandMark missing(nullptr, QStringLiteral(":/pos_kit/missing.png"));
    EXPECT_FALSE(missing.hasPicture());
    // The size stays that of a mark with its picture, 15 by 19, so the items after it in the strip
    // do not move when the picture cannot be loaded.
    EXPECT_EQ(missing.size(), QSize(15, 19));
}
