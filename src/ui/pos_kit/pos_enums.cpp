/*
 * Turns each enumeration value into a fixed text, the same in every interface language. The
 * switches have no default, so a compiler that checks them can warn when a new value lacks its
 * case.
 */
#include "ui/pos_kit/pos_enums.h"

QString toText(PosEdition edition)
{
    switch (edition) {
        case PosEdition::retail:
            return QStringLiteral("PosEdition.retail");
        case PosEdition::restaurant:
            return QStringLiteral("PosEdition.restaurant");
        case PosEdition::wellness:
            return QStringLiteral("PosEdition.wellness");
    }
    // Reached only by a number cast to the enumeration that matches none of its values; gives a
    // null string.
    return {};
}

QString toText(PosButtonVariant variant)
{
    switch (variant) {
        case PosButtonVariant::primary:
            return QStringLiteral("PosButtonVariant.primary");
        case PosButtonVariant::secondary:
            return QStringLiteral("PosButtonVariant.secondary");
        case PosButtonVariant::ghost:
            return QStringLiteral("PosButtonVariant.ghost");
    }
    return {};
}

QString toText(PosDestination destination)
{
    switch (destination) {
        case PosDestination::launcher:
            return QStringLiteral("PosDestination.launcher");
    }
    return {};
}
