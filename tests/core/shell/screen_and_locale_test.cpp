/*
 * Covers two start-up decisions: which screen class a window width falls into, and which language
 * the texts use. Both are checked with tables of inputs, the screen report also by its log lines,
 * and the saved language by writing and rereading the preferences file.
 */
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/shell/app_locale.h"
#include "core/shell/screen_service.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"

#include <gtest/gtest.h>

TEST(ScreenService, ClassifiesByLogicalWidth)
{
    // The limits 600 and 1200 belong to the larger class, and 599.9 shows that the width is not
    // rounded up first.
    const std::pair<double, ScreenType> cases[] = {{599, ScreenType::mobile},
                                                   {599.9, ScreenType::mobile},
                                                   {600, ScreenType::tablet},
                                                   {1199, ScreenType::tablet},
                                                   {1200, ScreenType::desktop}};
    for (const auto& [width, type] : cases) EXPECT_EQ(ScreenService::classify(width), type) << width;
}

TEST(ScreenService, LogsWhatItMeasured)
{
    LogCapture log;
    ScreenService screen;
    // Logical size times pixel ratio gives the physical one: 1280 × 1.5 is 1920 and 720 × 1.5 is
    // 1080. The width exceeds the height, hence Landscape, and is at least 1200, hence DESKTOP.
    screen.initialize(1280, 720, 1.5);
    const QString rule(47, QChar(0x2550));
    EXPECT_EQ(log.lines(), (QStringList{rule, "📱 SCREEN RESOLUTION DETECTED", rule, "Screen Size: 1280 × 720 dp",
                                        "Physical Resolution: 1920 × 1080 px", "Pixel Ratio: 1.50x",
                                        "Orientation: Landscape", "Screen Type: DESKTOP", "Platform: Linux", rule}));
    EXPECT_EQ(ScreenService::typeText(screen.type()), "ScreenType.desktop");
}

TEST(AppLocale, ResolvesChosenThenSystemThenEnglish)
{
    struct Case {
        std::optional<QString> chosen;
        const char* system;
        const char* expected;
    };
    // A chosen language wins over the system's, of which only the language part counts, so ar_EG
    // gives ar. French has no texts and ends in English.
    const Case cases[] = {
        {std::nullopt, "ar_EG", "ar"},
        {std::nullopt, "fr_FR", "en"},
        {std::nullopt, "en_GB", "en"},
        {QStringLiteral("ar"), "en_US", "ar"},
        {QStringLiteral("en"), "ar_SA", "en"},
        // A saved code without texts falls through instead of leaving every screen blank.
        {QStringLiteral("fr"), "ar_SA", "ar"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLocale::resolve(c.chosen, QLocale(QString::fromLatin1(c.system))), c.expected)
            << c.chosen.value_or("-").toStdString() << " " << c.system;
}

TEST(AppLocale, SavedLanguageSurvivesARestart)
{
    TempDataFolder home;
    SecureStore secrets;
    {
        // The block destroys this store before a second one reads the same file, so the value must
        // come from disk and not from memory.
        PreferencesStore prefs(PreferencesStore::defaultFilePath(), secrets);
        EXPECT_FALSE(AppLocale::loadSaved(prefs));
        AppLocale::save(prefs, "ar");
    }
    PreferencesStore again(PreferencesStore::defaultFilePath(), secrets);
    EXPECT_EQ(AppLocale::loadSaved(again), "ar");
}
