/*
 * Checks the kit's two fixed tables of words, English and Arabic, and the type scale that goes
 * with them. PosCopy::of picks a table from the locale around a widget, and PosType picks font and
 * letter spacing from the direction. The tests are mostly tables of cases, so a changed word or
 * size has to be changed here too. Most of them need no shown window, as they read values and draw
 * nothing.
 */
#include "ui/pos_kit/pos_copy.h"
#include "core/l10n/localizations_scope.h"
#include "ui/pos_kit/pos_type.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

TEST(PosCopy, TheLocaleChoosesTheTable)
{
    // Only the language part of the locale counts, so ar_EG and ar_SA both give Arabic. A language
    // without a table, such as fr, gives English, as does a missing scope.
    const struct {
        const char* locale;  // none: a context without a text scope
        bool arabic;
    } cases[] = {{"ar", true}, {"ar_EG", true}, {"ar_SA", true}, {"en", false}, {"fr", false}, {nullptr, false}};
    for (const auto& c : cases) {
        QWidget host;
        QWidget child(&host);
        std::unique_ptr<LocalizationsScope> scope;
        // The scope sits on the host while the child is asked, so the locale has to be found
        // through the parent.
        if (c.locale) scope = std::make_unique<LocalizationsScope>(&host, QLocale(QString::fromLatin1(c.locale)));
        // The addresses are compared: of() must hand out the shared table itself, not a copy with
        // equal words.
        EXPECT_EQ(&PosCopy::of(&child), c.arabic ? &PosCopy::arabic() : &PosCopy::english())
            << (c.locale ? c.locale : "no locale");
    }
    EXPECT_EQ(&PosCopy::of(nullptr), &PosCopy::english());
}

TEST(PosCopy, Greetings)
{
    // The hours stand on both sides of each change: morning up to 11, afternoon from 12 to 17,
    // evening from 18, and hour 0 is morning again. A name that is empty or only blanks drops the
    // comma and the name, but a name with blanks around it is not trimmed, hence the two spaces
    // before Sara.
    const struct {
        bool arabic;
        const char* name;
        int hour;
        const char* text;
    } cases[] = {
        {false, "Sara", 11, "Good morning, Sara."},
        {false, "  ", 12, "Good afternoon."},
        {false, "Sara", 17, "Good afternoon, Sara."},
        {false, "", 18, "Good evening."},
        {false, " Sara ", 0, "Good morning,  Sara ."},  // the name as given
        {true, "", 18, "مساء الخير."},
        {true, "سارة", 23, "مساء الخير، سارة."},
        {true, "", 6, "صباح الخير."},
    };
    for (const auto& c : cases) {
        const PosCopy& copy = c.arabic ? PosCopy::arabic() : PosCopy::english();
        EXPECT_EQ(copy.greeting(QString::fromUtf8(c.name), c.hour), QString::fromUtf8(c.text))
            << c.name << " at " << c.hour;
    }
}

TEST(PosCopy, OfflineLines)
{
    EXPECT_EQ(PosCopy::english().offlineWithQueue(0, false), QStringLiteral("Offline · 0 queued"));
    EXPECT_EQ(PosCopy::english().offlineWithQueue(3, false), QStringLiteral("Offline · 3 queued"));
    EXPECT_EQ(PosCopy::arabic().offlineWithQueue(12, true), QStringLiteral("دون اتصال · 12 في الانتظار"));
    // The sign-in works offline: the line says how.
    EXPECT_EQ(
        PosCopy::english().offlineExplanation,
        QStringLiteral("Odoo unreachable — sign in resolves against the cached roster and queued orders stay queued."));
    EXPECT_EQ(PosCopy::arabic().offlineExplanation,
              QStringLiteral("أودو غير متاح — يتم التحقق من الدخول عبر القائمة المحفوظة محليًا، والطلبات تبقى في قائمة "
                             "الانتظار."));
}

TEST(PosCopy, TablesHoldTheSameFieldsInBothLanguages)
{
    EXPECT_EQ(PosCopy::arabic().productName, QStringLiteral("Vaxel POS"));
    EXPECT_EQ(PosCopy::arabic().languageArabic, QStringLiteral("العربية"));
    // Arabic uses one greeting for afternoon and evening, so the change at 18 cannot be seen in
    // that language.
    EXPECT_EQ(PosCopy::arabic().greetingAfternoon, PosCopy::arabic().greetingEvening);
    // The sizes are asserted, not just expected, because the loop below reads the indexes 0 to 6
    // of both tables.
    ASSERT_EQ(PosCopy::english().tiles.size(), 7);
    ASSERT_EQ(PosCopy::arabic().tiles.size(), 7);
    // The ids must agree place by place: they name the application whatever the language, while
    // only the words differ.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(PosCopy::english().tiles[i].id, PosCopy::arabic().tiles[i].id);
    EXPECT_EQ(PosCopy::arabic().tile(QStringLiteral("pos_app"))->title, QStringLiteral("الكاشير"));
    // An unknown id gives an empty optional, so a caller has to test the result before using it.
    EXPECT_FALSE(PosCopy::english().tile(QStringLiteral("manufacturing_app")).has_value());
    EXPECT_EQ(PosCopy::english().editionName(PosEdition::retail), QStringLiteral("Retail"));
    EXPECT_EQ(PosCopy::english().freshFormHint(QStringLiteral("console.example.com")),
              QStringLiteral("Use the cashier account issued on console.example.com"));
    EXPECT_EQ(toText(PosEdition::retail), QStringLiteral("PosEdition.retail"));
}

TEST(PosType, TheScaleInBothDirections)
{
    using Make = PosTextStyle (*)(const PosType&);
    // Only the heading changes its tracking with the direction: -0.3 from left to right, and 0
    // from right to left. The value -0.3 is 19.2 sixty-fourths of a pixel, which cannot be stored
    // exactly, so the spacing is compared with a tolerance of one sixty-fourth.
    const struct {
        const char* name;
        Make make;
        int size;
        QFont::Weight weight;
        double trackingLtr;
        double trackingRtl;
        double lineHeight;
    } cases[] = {
        {"heading(20)", [](const PosType& t) { return t.heading(20); }, 20, QFont::ExtraBold, -0.3, 0, 1.12},
        {"h6", [](const PosType& t) { return t.h6(); }, 13, QFont::ExtraBold, 1.04, 1.04, 1.12},
        {"editionTag", [](const PosType& t) { return t.editionTag(); }, 10, QFont::ExtraBold, 1.0, 1.0, 1.12},
        {"body11", [](const PosType& t) { return t.body11(); }, 11, QFont::Normal, 0, 0, 1.4},
        {"body12", [](const PosType& t) { return t.body12(); }, 12, QFont::Normal, 0, 0, 1.4},
        {"body13", [](const PosType& t) { return t.body13(); }, 13, QFont::Normal, 0, 0, 1.4},
        {"body14", [](const PosType& t) { return t.body14(); }, 14, QFont::Normal, 0, 0, 1.4},
    };
    for (const auto& c : cases) {
        for (const bool rtl : {false, true}) {
            const PosTextStyle style = c.make(PosType(rtl));
            SCOPED_TRACE(std::string(c.name) + (rtl ? " right to left" : " left to right"));
            // Only the first family is checked; it is the one that differs between the directions.
            EXPECT_EQ(style.font.families().value(0), rtl ? QStringLiteral("Cairo") : QStringLiteral("Archivo"));
            EXPECT_EQ(style.font.pixelSize(), c.size);
            EXPECT_EQ(style.font.weight(), c.weight);
            // Qt keeps letter spacing in 64ths of a pixel.
            EXPECT_NEAR(style.font.letterSpacing(), rtl ? c.trackingRtl : c.trackingLtr, 1.0 / 64);
            EXPECT_DOUBLE_EQ(style.lineHeight, c.lineHeight);
            EXPECT_EQ(style.color, QColor(0xFF2E3745));
        }
    }
    // A colour given to the style replaces the default ink checked in the loop.
    EXPECT_EQ(PosType(false).heading(18, QColor(Qt::red)).color, QColor(Qt::red));
    QWidget arabic;
    arabic.setLayoutDirection(Qt::RightToLeft);
    // of() reads the layout direction of the widget, not the locale, and without a widget it falls
    // back to left to right.
    EXPECT_TRUE(PosType::of(&arabic).rightToLeft());
    EXPECT_FALSE(PosType::of(nullptr).rightToLeft());
}
