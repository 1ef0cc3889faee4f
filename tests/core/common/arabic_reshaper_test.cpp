/*
 * Feeds text to ArabicReshaper::convert and compares the result with the presentation forms
 * expected from each letter's neighbours. The words table spells input and output as UTF-16 units,
 * and the second test walks the block 0x0600 to 0x06FF one character at a time. Neither test keeps
 * state between calls.
 */
#include "core/common/arabic_reshaper.h"

#include <gtest/gtest.h>

namespace {

QString u(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t c : units) s.append(QChar(c));
    return s;
}

}  // namespace

TEST(ArabicReshaper, Words)
{
    struct Case {
        const char* what;
        QString in;
        QString out;
    };
    // Lam followed by an alef becomes one ligature, so the output can be shorter than the input:
    // beh, lam, alef give 0xFE91 for the beh and 0xFEFC for the joined pair, while the same pair
    // with nothing before it gives 0xFEFB. Alef maksura forms no such ligature.
    const std::vector<Case> cases{
        {"empty", "", ""},
        {"latin and digits pass through", "Total 12.50 EGP", "Total 12.50 EGP"},
        {"beh lam alef", u({0x0628, 0x0644, 0x0627}), u({0xFE91, 0xFEFC})},
        {"lam alef alone", u({0x0644, 0x0627}), u({0xFEFB})},
        {"seen lam alef meem", u({0x0633, 0x0644, 0x0627, 0x0645}), u({0xFEB3, 0xFEFC, 0xFEE1})},
        {"lam with the other alefs", u({0x0644, 0x0622, 0x0020, 0x0628, 0x0644, 0x0623, 0x0020, 0x0644, 0x0625}),
         u({0xFEF5, 0x0020, 0xFE91, 0xFEF8, 0x0020, 0xFEF9})},
        {"ain lam alef maksura", u({0x0639, 0x0644, 0x0649}), u({0xFECB, 0xFEE0, 0xFEF0})},
        {"blank splits words", u({0x0628, 0x0628, 0x0020, 0x0628, 0x0628}),
         u({0xFE91, 0xFE90, 0x0020, 0xFE91, 0xFE90})},
        {"non-joining letter in the middle", u({0x0628, 0x0627, 0x0628}), u({0xFE91, 0xFE8E, 0xFE8F})},
        {"hamza is one form and joins nothing after it", u({0x0628, 0x0621, 0x0628}), u({0xFE91, 0xFE80, 0xFE8F})},
        {"diacritic breaks the joining", u({0x0628, 0x064E, 0x0628}), u({0xFE8F, 0x064E, 0xFE8F})},
        {"tatweel breaks the joining", u({0x0628, 0x0640, 0x0628}), u({0xFE8F, 0x0640, 0xFE8F})},
        {"latin letter breaks the joining", u({0x0628, 'x', 0x0628}), u({0xFE8F, 'x', 0xFE8F})},
        {"yeh medial and teh marbuta final", u({0x0628, 0x064A, 0x0629}), u({0xFE91, 0xFEF4, 0xFE94})},
    };
    for (const auto& c : cases) EXPECT_EQ(ArabicReshaper::convert(c.in), c.out) << c.what;
}

TEST(ArabicReshaper, TableCoversTheBasicLetters)
{
    // A letter of the table alone becomes its isolated form; any other
    // character stays as it is.
    int count = 0;
    for (char16_t c = 0x0600; c <= 0x06FF; ++c) {
        const QString letter(QChar{c});
        count += ArabicReshaper::convert(letter) != letter;
    }
    // Characters that convert leaves alone add nothing to the count, so adding a letter to the
    // table changes this number.
    EXPECT_EQ(count, 36);
    EXPECT_EQ(ArabicReshaper::convert(QString(QChar(0x0640))), QString(QChar(0x0640)));
}
