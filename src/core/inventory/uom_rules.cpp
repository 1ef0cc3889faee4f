/*
 * Turns the text typed in the unit screens into checked values, and stored records into filtered
 * lists and labels. Records are read through valueOf, and each function chooses its own fallback
 * for a missing value, such as 1.0 for a ratio or "Unnamed" for a name. The two filters copy the
 * matching records and sort the copy, so the caller's list keeps its order. Nothing is kept
 * between calls except the constant list of standard names.
 */
#include "core/inventory/uom_rules.h"

#include "core/common/json_fields.h"

#include <algorithm>
#include <cmath>

namespace UomRules {

namespace {

using JsonFields::valueOf;

QString lowerTextOf(const Json& record, const char* key) { return JsonText::toText(valueOf(record, key)).toLower(); }

// A category's sequence as the list orders it: a number as it is, anything
// else as 0.
double sequenceForOrder(const Json& category)
{
    const Json& sequence = valueOf(category, "sequence");
    return sequence.is_number() ? sequence.get<double>() : 0.0;
}

}  // namespace

RatioCheck checkRatio(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return RatioCheck::empty;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // toDouble takes "nan" and "inf": neither is a ratio.
    if (!ok || !std::isfinite(value) || !(value > 0.0)) return RatioCheck::notPositive;
    return RatioCheck::valid;
}

std::optional<double> ratioOf(const QString& text)
{
    if (checkRatio(text) != RatioCheck::valid) return std::nullopt;
    // Needs no ok flag, as checkRatio has already accepted this same trimmed text.
    return text.trimmed().toDouble();
}

QString ratioText(const Json& unit)
{
    // Only a missing or null ratio falls back; a stored 0 is shown as it is.
    const Json& ratio = valueOf(unit, "conversion_ratio");
    if (ratio.is_null()) return QStringLiteral("1.0");
    // A number as JSON writes it: 12, 12.0, 0.001.
    return JsonText::toText(ratio);
}

std::vector<Json> filterUnits(const std::vector<Json>& units, const QString& search)
{
    const QString query = search.toLower();
    std::vector<Json> shown;
    for (const Json& unit : units)
        if (query.isEmpty() || lowerTextOf(unit, "name").contains(query)) shown.push_back(unit);
    // Code-unit order: every upper-case initial before every lower-case one.
    std::stable_sort(shown.begin(), shown.end(), [](const Json& a, const Json& b) {
        // Compares the names as stored, not lower-cased as in the search, so "Slice" comes before
        // "box".
        return JsonText::toText(valueOf(a, "name")) < JsonText::toText(valueOf(b, "name"));
    });
    return shown;
}

std::vector<Json> filterCategories(const std::vector<Json>& categories, const QString& search)
{
    const QString query = search.toLower();
    std::vector<Json> shown;
    for (const Json& category : categories) {
        if (query.isEmpty() || lowerTextOf(category, "name").contains(query) ||
            lowerTextOf(category, "name_ar").contains(query))
            shown.push_back(category);
    }
    // The sort must be stable: categories that share a sequence, such as the default 10, would
    // otherwise change places.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Json& a, const Json& b) { return sequenceForOrder(a) < sequenceForOrder(b); });
    return shown;
}

int sequenceOf(const QString& text)
{
    bool ok = false;
    // "3.5", an empty text and a number too large for int all fail and give 10, while "-4" is
    // accepted.
    const int sequence = text.toInt(&ok);
    return ok ? sequence : 10;
}

QString shownName(const Json& record)
{
    // A name that is present but empty stays empty; only a missing or null one becomes "Unnamed".
    const Json& name = valueOf(record, "name");
    return name.is_null() ? QStringLiteral("Unnamed") : JsonText::toText(name);
}

QString categoryLabel(const Json& category)
{
    return JsonText::toText(valueOf(category, "name")) + QStringLiteral(" / ") +
           JsonText::toText(valueOf(category, "name_ar"));
}

const QStringList& standardUnitNames()
{
    // UomStore::addStandardNames compares these texts exactly with the stored names. Changing one
    // here makes the next run add it as a new unit beside the old one.
    static const QStringList names = {
        QString::fromUtf8("Piece / قطعة"),         QString::fromUtf8("Kilogram / كيلوجرام"),
        QString::fromUtf8("Gram / جرام"),          QString::fromUtf8("Liter / لتر"),
        QString::fromUtf8("Milliliter / مليلتر"),  QString::fromUtf8("Meter / متر"),
        QString::fromUtf8("Centimeter / سنتيمتر"), QString::fromUtf8("Box / صندوق"),
        QString::fromUtf8("Pack / عبوة"),          QString::fromUtf8("Bottle / زجاجة"),
        QString::fromUtf8("Can / علبة"),           QString::fromUtf8("Cup / كوب"),
        QString::fromUtf8("Glass / كأس"),          QString::fromUtf8("Slice / شريحة"),
        QString::fromUtf8("Plate / طبق"),          QString::fromUtf8("Dozen / دزينة"),
    };
    return names;
}

}  // namespace UomRules
