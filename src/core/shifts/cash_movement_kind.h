#pragma once

#include <QString>

// The four kinds of cash movement, with the direction each moves cash in.
//
// | kind         | type | into the drawer | reference prefix          |
// | "cash_in"    | in   | yes             | CIN                       |
// | "cash_out"   | out  | no              | COUT                      |
// | "expense"    | out  | no              | EXP                       |
// | "collection" | in   | yes             | none: that of its payment |
struct CashMovementKind {
    static constexpr const char* cashIn = "cash_in";
    static constexpr const char* cashOut = "cash_out";
    static constexpr const char* expense = "expense";
    static constexpr const char* collection = "collection";

    // True exactly for "cash_in" and "collection".
    static bool isIn(const QString& kind);
    // The kind of a movement that has none (rows written before kinds
    // existed): "collection" for type "in" with a reason beginning with
    // "collection:", else "cash_in" for type "in", else "cash_out".
    static QString derive(const QString& type, const QString& reason);
};
