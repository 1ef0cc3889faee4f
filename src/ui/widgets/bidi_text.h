#pragma once

#include <QString>

class QWidget;

// Numbers, amounts, order names and codes read left to right in either
// language. Inside right-to-left text the bidirectional algorithm would move
// their signs, brackets and separators to the other end ("-3.00" shows as
// "3.00-", "+/-" as "-/+"), so they are set apart as left-to-right runs
// (Unicode isolates, which draw nothing). Data of either direction (a name, a
// cell of a file) can be set apart in its own direction instead, so that the
// text around it keeps its order.
class BidiText {
public:
    BidiText() = delete;

    // The text as a left-to-right run.
    static QString leftToRight(const QString& text);
    // The text as a run in the direction of its own first letter.
    static QString ownDirection(const QString& text);

    // The same, where a widget lays its text out right to left (every
    // widget of an Arabic screen); elsewhere the text is left as it is.
    static QString leftToRightIn(const QWidget* where, const QString& text);
    static QString ownDirectionIn(const QWidget* where, const QString& text);

    // Whether text is laid out right to left there: the widget's direction,
    // or the application's without a widget.
    static bool rightToLeft(const QWidget* where);

    // The text without the marks these add.
    static QString withoutMarks(const QString& text);
};
