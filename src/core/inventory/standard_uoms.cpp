/*
 * Holds the fixed tables of unit categories, units and unit words, and the text comparisons that
 * match stored names against them. Each table is built on its first call and then stays unchanged,
 * so callers share one copy by reference. classify splits a lower-cased name into words and tries
 * them against the keyword table, returning a pointer into it; matchesCategory compares whole
 * names through norm instead.
 */
#include "core/inventory/standard_uoms.h"

#include "core/common/json_fields.h"

#include <QStringList>

namespace StandardUoms {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// The runs of letters of a lower-cased name (combining marks stay with
// their letter).
QStringList wordsOf(const QString& lowered)
{
    QStringList words;
    QString current;
    for (const QChar c : lowered) {
        if (c.isLetter() || c.isMark()) {
            current += c;
        } else if (!current.isEmpty()) {
            words << current;
            current.clear();
        }
    }
    // A name that ends in a letter has no separator after its last word: for "500ml" the loop
    // stops with "ml" still in current, which would otherwise be lost.
    if (!current.isEmpty()) words << current;
    return words;
}

bool isLatin(const QString& word)
{
    for (const QChar c : word) {
        if (c.unicode() > 0x7f) return false;
    }
    return true;
}

bool matches(const QString& keyword, const QString& word)
{
    if (word == keyword) return true;
    if (isLatin(keyword)) {
        // Keywords under three letters match exactly, or "ms" would count as m and "gs" as g. Both
        // endings are tried whatever the spelling, so "boxs" matches box as "boxes" does.
        return keyword.size() >= 3 && (word == keyword + QLatin1Char('s') || word == keyword + QStringLiteral("es"));
    }
    return word == u("ال") + keyword;
}

}  // namespace

const std::vector<Category>& categories()
{
    static const std::vector<Category> list{
        {u("Unit"), u("وحدة"), 1},  {u("Weight"), u("وزن"), 2}, {u("Volume"), u("حجم"), 3},
        {u("Length"), u("طول"), 4}, {u("Time"), u("وقت"), 5},
    };
    return list;
}

const std::vector<Unit>& units()
{
    // Each category here must be spelled as the English name in categories(). The minute's ratio
    // is 1/60 rounded, so 60 minutes come to 1.00002 hours.
    static const std::vector<Unit> list = [] {
        const QString reference = u("reference"), bigger = u("bigger"), smaller = u("smaller");
        return std::vector<Unit>{
            {u("Piece / قطعة"), u("Unit"), 1.0, reference},
            {u("Dozen / دزينة"), u("Unit"), 12.0, bigger},
            {u("Box / صندوق"), u("Unit"), 1.0, reference},
            {u("Pack / عبوة"), u("Unit"), 1.0, reference},
            {u("Bottle / زجاجة"), u("Unit"), 1.0, reference},
            {u("Can / علبة"), u("Unit"), 1.0, reference},
            {u("Cup / كوب"), u("Unit"), 1.0, reference},
            {u("Glass / كأس"), u("Unit"), 1.0, reference},
            {u("Slice / شريحة"), u("Unit"), 1.0, reference},
            {u("Plate / طبق"), u("Unit"), 1.0, reference},
            {u("Kilogram / كيلوجرام"), u("Weight"), 1.0, reference},
            {u("Gram / جرام"), u("Weight"), 0.001, smaller},
            {u("Ton / طن"), u("Weight"), 1000.0, bigger},
            {u("Liter / لتر"), u("Volume"), 1.0, reference},
            {u("Milliliter / مليلتر"), u("Volume"), 0.001, smaller},
            {u("Meter / متر"), u("Length"), 1.0, reference},
            {u("Centimeter / سنتيمتر"), u("Length"), 0.01, smaller},
            {u("Hour / ساعة"), u("Time"), 1.0, reference},
            {u("Minute / دقيقة"), u("Time"), 0.016667, smaller},
            {u("Day / يوم"), u("Time"), 24.0, bigger},
        };
    }();
    return list;
}

const std::vector<Keyword>& keywords()
{
    static const std::vector<Keyword> list = [] {
        struct Group {
            std::vector<const char*> words;
            int category;
            double ratio;
            const char* type;
        };
        // The category numbers repeat the sequence values of categories() and must change together
        // with them. No group covers Time, so a name such as "Hour" finds no keyword.
        const std::vector<Group> groups{
            {{"piece", "قطعة"}, 1, 1.0, "reference"},
            {{"dozen", "دزينة"}, 1, 12.0, "bigger"},
            {{"box", "صندوق", "pack", "عبوة", "bottle", "زجاجة", "can", "علبة", "cup", "كوب", "glass", "كأس", "slice",
              "شريحة", "plate", "طبق"},
             1,
             1.0,
             "reference"},
            {{"kilogram", "كيلوجرام", "kg"}, 2, 1.0, "reference"},
            {{"gram", "جرام", "g"}, 2, 0.001, "smaller"},
            {{"ton", "طن"}, 2, 1000.0, "bigger"},
            {{"milliliter", "مليلتر", "ml"}, 3, 0.001, "smaller"},
            {{"liter", "لتر", "l"}, 3, 1.0, "reference"},
            {{"centimeter", "سنتيمتر", "cm"}, 4, 0.01, "smaller"},
            {{"meter", "متر", "m"}, 4, 1.0, "reference"},
        };
        std::vector<Keyword> out;
        for (const auto& g : groups) {
            for (const char* w : g.words) out.push_back({u(w), g.category, g.ratio, u(g.type)});
        }
        return out;
    }();
    return list;
}

const Keyword* classify(const QString& name)
{
    const QStringList words = wordsOf(name.trimmed().toLower());
    // Keywords form the outer loop, so the table's order decides and not the order of words in the
    // name: "gram box" gives box, category 1 with ratio 1.0, because box stands before gram in the
    // table.
    for (const Keyword& keyword : keywords()) {
        for (const QString& word : words) {
            if (matches(keyword.word, word)) return &keyword;
        }
    }
    return nullptr;
}

QString norm(const Json& value) { return JsonText::toText(value).trimmed().toLower(); }

bool matchesCategory(const Json& record, const Category& standard)
{
    const QString english = norm(Json(standard.name));
    const QString arabic = norm(Json(standard.nameAr));
    const QString name = norm(JsonFields::valueOf(record, "name"));
    const QString nameAr = norm(JsonFields::valueOf(record, "name_ar"));
    // The standard names are never empty, so a record whose two names are both missing or blank,
    // which normalise to empty text, matches no category.
    return name == english || name == arabic || nameAr == english || nameAr == arabic;
}

QString englishPart(const QString& normalised)
{
    const qsizetype slash = normalised.indexOf(QLatin1Char('/'));
    // Only the part cut off at the slash is trimmed; a name without one comes back as given, so
    // the input must already be normalised.
    return slash < 0 ? normalised : normalised.left(slash).trimmed();
}

}  // namespace StandardUoms
