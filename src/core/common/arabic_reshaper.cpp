/*
 * Replaces each Arabic letter by the presentation form that suits its neighbours, in one pass from
 * the first character to the last. For each letter, convert works out whether it joins to the one
 * before and the one after, then picks a form from the table or, for lam with an alef, a ligature.
 * Neighbours are read from the source text and not from the output, so letters already replaced
 * don't disturb the decision.
 */
#include "core/common/arabic_reshaper.h"

#include <array>
#include <unordered_map>

namespace {

// The values index a Forms array, so fourForms and twoForms must fill theirs in this order.
enum Form { Isolated = 0, Initial = 1, Medial = 2, Final = 3 };
using Forms = std::array<char16_t, 4>;

// Letters with four forms in Presentation Forms-B: isolated, final, initial, medial.
constexpr Forms fourForms(char16_t base)
{
    // The code points run isolated, final, initial, medial, unlike the enum, hence the shuffled
    // offsets: beh, with base 0xFE8F, gives 0xFE8F, 0xFE91, 0xFE92, 0xFE90.
    return {base, static_cast<char16_t>(base + 2), static_cast<char16_t>(base + 3), static_cast<char16_t>(base + 1)};
}

// Letters that join only to the letter before them: isolated and final.
constexpr Forms twoForms(char16_t base)
{
    // The initial slot repeats the isolated shape and the medial slot the final one, so a lookup
    // by any Form finds a usable character.
    return {base, base, static_cast<char16_t>(base + 1), static_cast<char16_t>(base + 1)};
}

// The table is built on the first call and only read afterwards; C++ makes that first construction
// happen once even with several threads.
const std::unordered_map<char16_t, Forms>& letters()
{
    static const std::unordered_map<char16_t, Forms> table{
        {0x0621, {0xFE80, 0xFE80, 0xFE80, 0xFE80}},  // hamza
        {0x0622, twoForms(0xFE81)},                  // alef with madda above
        {0x0623, twoForms(0xFE83)},                  // alef with hamza above
        {0x0624, twoForms(0xFE85)},                  // waw with hamza above
        {0x0625, twoForms(0xFE87)},                  // alef with hamza below
        {0x0626, fourForms(0xFE89)},                 // yeh with hamza above
        {0x0627, twoForms(0xFE8D)},                  // alef
        {0x0628, fourForms(0xFE8F)},                 // beh
        {0x0629, twoForms(0xFE93)},                  // teh marbuta
        {0x062A, fourForms(0xFE95)},                 // teh
        {0x062B, fourForms(0xFE99)},                 // theh
        {0x062C, fourForms(0xFE9D)},                 // jeem
        {0x062D, fourForms(0xFEA1)},                 // hah
        {0x062E, fourForms(0xFEA5)},                 // khah
        {0x062F, twoForms(0xFEA9)},                  // dal
        {0x0630, twoForms(0xFEAB)},                  // thal
        {0x0631, twoForms(0xFEAD)},                  // reh
        {0x0632, twoForms(0xFEAF)},                  // zain
        {0x0633, fourForms(0xFEB1)},                 // seen
        {0x0634, fourForms(0xFEB5)},                 // sheen
        {0x0635, fourForms(0xFEB9)},                 // sad
        {0x0636, fourForms(0xFEBD)},                 // dad
        {0x0637, fourForms(0xFEC1)},                 // tah
        {0x0638, fourForms(0xFEC5)},                 // zah
        {0x0639, fourForms(0xFEC9)},                 // ain
        {0x063A, fourForms(0xFECD)},                 // ghain
        {0x0641, fourForms(0xFED1)},                 // feh
        {0x0642, fourForms(0xFED5)},                 // qaf
        {0x0643, fourForms(0xFED9)},                 // kaf
        {0x0644, fourForms(0xFEDD)},                 // lam
        {0x0645, fourForms(0xFEE1)},                 // meem
        {0x0646, fourForms(0xFEE5)},                 // noon
        {0x0647, fourForms(0xFEE9)},                 // heh
        {0x0648, twoForms(0xFEED)},                  // waw
        {0x0649, twoForms(0xFEEF)},                  // alef maksura: joins on, with its two shapes
        {0x064A, fourForms(0xFEF1)},                 // yeh
    };
    return table;
}

// Tells whether a letter leaves the one after it unjoined. Alef maksura is absent although it has
// two shapes, so the letter after it does join.
bool isNonJoining(char16_t c)
{
    switch (c) {
        case 0x0627:
        case 0x062F:
        case 0x0630:
        case 0x0631:
        case 0x0632:
        case 0x0648:
        case 0x0622:
        case 0x0623:
        case 0x0625:
        case 0x0624:
        case 0x0629:
        case 0x0621:
        case 0x0020:
            return true;
        default:
            return false;
    }
}

// Lam-alef ligatures: {without a join before, with one}.
bool lamAlef(char16_t alef, bool joinsBefore, char16_t& out)
{
    // When the next character is no alef of these four, out keeps its value and the caller shapes
    // the lam as an ordinary letter.
    switch (alef) {
        case 0x0627:
            out = joinsBefore ? 0xFEFC : 0xFEFB;
            return true;
        case 0x0622:
            out = joinsBefore ? 0xFEF6 : 0xFEF5;
            return true;
        case 0x0623:
            out = joinsBefore ? 0xFEF8 : 0xFEF7;
            return true;
        case 0x0625:
            out = joinsBefore ? 0xFEFA : 0xFEF9;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool ArabicReshaper::isArabic(QChar c) { return letters().count(c.unicode()) != 0; }

QString ArabicReshaper::convert(const QString& text)
{
    if (text.isEmpty()) return text;
    const auto& table = letters();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const auto it = table.find(c);
        if (it == table.end()) {
            // Spaces, digits and Latin letters pass through unchanged, and a letter beside them
            // doesn't join to them.
            out.append(text[i]);
            continue;
        }
        // Joining depends on the earlier letter of each pair: here the previous one must join
        // onward, and below the current one must. The index tests come first, so the text is never
        // read outside its ends.
        const bool joinsBefore = i > 0 && isArabic(text[i - 1]) && !isNonJoining(text[i - 1].unicode());
        const bool joinsAfter = i + 1 < n && isArabic(text[i + 1]) && !isNonJoining(c);
        char16_t ligature = 0;
        // The ligature is tried before the plain forms, because it stands for two letters. Beh,
        // lam, alef becomes 0xFE91 and 0xFEFC, two characters for three.
        if (c == 0x0644 && i + 1 < n && lamAlef(text[i + 1].unicode(), joinsBefore, ligature)) {
            out.append(QChar(ligature));
            // Skips the alef, which the ligature already contains.
            ++i;
            continue;
        }
        // Beh, alef, beh gives initial 0xFE91, final 0xFE8E and isolated 0xFE8F, since the alef
        // joins back to the first beh but not on to the second.
        const Form form = joinsBefore ? (joinsAfter ? Medial : Final) : (joinsAfter ? Initial : Isolated);
        out.append(QChar(it->second[form]));
    }
    return out;
}
