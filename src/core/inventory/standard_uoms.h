#pragma once

#include "core/common/json.h"

#include <QString>
#include <vector>

// The standard unit categories and units that every start sets up, and the
// keyword table that sorts units written before categories existed.
namespace StandardUoms {

struct Category {
    QString name;    // English, also the key of the id map
    QString nameAr;  // Arabic
    int sequence;    // position, 1 to 5
};

struct Unit {
    QString name;      // "Piece / قطعة"
    QString category;  // the English name of its category
    double ratio;      // reference units of the category in one of this unit
    QString type;      // "reference", "bigger" or "smaller"
};

// A word of a unit's name and what it says about the unit. category is the
// position of a standard category (1 Unit, 2 Weight, 3 Volume, 4 Length).
struct Keyword {
    QString word;
    int category;
    double ratio;
    QString type;
};

// Unit, Weight, Volume, Length, Time.
const std::vector<Category>& categories();
// The twenty standard units, in the order they are added.
const std::vector<Unit>& units();
// The forty keywords, in trial order: every keyword comes before each
// shorter one it contains (milliliter before liter and l, cm before m).
const std::vector<Keyword>& keywords();

// The first keyword, in trial order, that the name holds as a word: a run of
// letters between non-letters (digits, blanks, punctuation), so "500ml" holds
// ml and "Bag" holds no g. A Latin keyword of three letters or more also
// matches its plural with "s" or "es" (pieces, boxes), an Arabic one also
// with the article "ال" in front. Null when none does.
const Keyword* classify(const QString& name);

// Whether a stored category record stands for the standard category: its
// name or its Arabic name, normalised, equals the standard's English or
// Arabic name, normalised (so "weight", " WEIGHT " and a record whose Arabic
// name is "وزن" all stand for Weight).
bool matchesCategory(const Json& record, const Category& standard);

// A stored name as the set-up compares names: the value as text (missing as
// empty), trimmed, lower-cased.
QString norm(const Json& value);
// The part of a normalised name before its first "/", trimmed (the whole
// name when it has none): "piece" for "piece / قطعة".
QString englishPart(const QString& normalised);

}  // namespace StandardUoms
