/*
 * Builds SQL expressions as text, repeating the caller's expression d in each test, so d must
 * stand as an operand by itself.
 */
#include "core/data/sql_moments.h"

std::string SqlMoments::localMoment(const std::string& d)
{
    const std::string spaced = "(CASE WHEN substr(" + d + ", 11, 1) = ' ' THEN substr(" + d +
                               ", 1, 10) || 'T' || substr(" + d + ", 12) ELSE " + d + " END)";
    return "(CASE WHEN typeof(" + d + ") <> 'text' THEN '' WHEN " + isZoned(d) +
           " THEN coalesce(strftime('%Y-%m-%dT%H:%M:%f', " + d + ", 'localtime'), " + d + ") WHEN length(" + d +
           ") = 10 THEN " + d + " || 'T00:00:00.000' WHEN length(" + d + ") = 19 THEN " + spaced + " || '.000' ELSE " +
           spaced + " END)";
}

std::string SqlMoments::isZoned(const std::string& d)
{
    // An ending such as +02:00 has its sign sixth from the end and its colon third.
    return "(" + d + " GLOB '*[Zz]' OR (length(" + d + ") > 19 AND substr(" + d + ", -6, 1) IN ('+', '-') AND substr(" +
           d + ", -3, 1) = ':'))";
}
