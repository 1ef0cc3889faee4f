#pragma once

#include "core/common/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rules of the unit screens that hold without a screen: what a ratio
// text must be, how units and unit categories are searched and ordered, and
// how their names and values are written.
namespace UomRules {

// What a ratio text says. The text is trimmed first; it must then be a
// finite decimal number above 0 ("nan" and "inf" are not).
enum class RatioCheck { valid, empty, notPositive };
RatioCheck checkRatio(const QString& text);
// The ratio of a valid text; none for any other.
std::optional<double> ratioOf(const QString& text);

// The ratio a unit's dialog starts with: its conversion_ratio written as a
// number (12 → "12", 12.0 → "12.0", 0.001 → "0.001"), "1.0" when it has none.
QString ratioText(const Json& unit);

// The units whose name (missing as empty), lower-cased, holds the search
// text lower-cased as it stands (not trimmed); an empty search keeps all.
// Sorted by name code unit by code unit, so upper-case names come first.
std::vector<Json> filterUnits(const std::vector<Json>& units, const QString& search);
// The categories whose name or Arabic name (missing as empty), lower-cased,
// holds the search text lower-cased as it stands; sorted by sequence
// (missing as 0), equal sequences in stored order.
std::vector<Json> filterCategories(const std::vector<Json>& categories, const QString& search);

// The sequence a category dialog's text gives: the text read as a whole
// number, 10 when it is not one.
int sequenceOf(const QString& text);

// The name a card shows: the record's name, "Unnamed" when it has none.
QString shownName(const Json& record);
// A category as the unit dialog lists it and its card is titled: its name,
// " / ", its Arabic name (empty when missing).
QString categoryLabel(const Json& category);

// The sixteen bilingual unit names the units screen's "Add Standard" adds,
// in that order.
const QStringList& standardUnitNames();

}  // namespace UomRules
