#pragma once

#include <QString>

// The enumerations of the till's design kit. The text form of a value is
// the enumeration's name, a point and the value's name ("PosEdition.retail").

// The till's edition; the program runs the retail one.
enum class PosEdition { retail, restaurant, wellness };

enum class PosButtonVariant { primary, secondary, ghost };

// The places of the till's navigation bar.
enum class PosDestination { launcher };

QString toText(PosEdition edition);
QString toText(PosButtonVariant variant);
QString toText(PosDestination destination);
