#pragma once

#include <QColor>
#include <QString>

class BusyRing;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QScrollArea;
class QWidget;
struct PartnerAddress;

// The few colours and marks the partner dialogs and forms share.
class PartnerLook {
public:
    PartnerLook() = delete;

    static QColor blue() { return QColor(0xFF2196F3); }
    static QColor red() { return QColor(0xFFF44336); }
    static QColor grey() { return QColor(0xFF9E9E9E); }
    static QColor green() { return QColor(0xFF4CAF50); }

    // The round badge in front of an address: a blue star for the default
    // address, a grey location pin for the others.
    static QLabel* addressBadge(bool isDefault, QWidget* parent);
    // The leading part of an address row, laid into `row`: the badge, then
    // the address's label (bold) over its full text (two lines at most).
    // The caller adds the trailing controls to the layout it gets.
    static QHBoxLayout* addressRow(const PartnerAddress& address, QWidget* row);
    // A frameless vertical scroll area around `content`, showing what lies
    // beneath it; `transparent` also clears the content's own background.
    static QScrollArea* scrollArea(QWidget* content, QWidget* parent, bool transparent);
    // What a partner action says when the signed-in user lacks its right.
    static QString deniedText() { return QStringLiteral("You do not have permission to do this."); }
    // Lays `screen` out as a column without margins (returned in `column`)
    // whose first row is its action bar ("actionBar"); gives the bar's row.
    static QHBoxLayout* actionBar(QWidget* screen, QVBoxLayout*& column, int horizontal = 16, int vertical = 10);
    // The action bar of a form page: SAVE ("saveButton"), the turning ring
    // that stands in its place while saving ("savingRing", hidden), and the
    // outlined DISCARD ("discardButton"), then a stretch.
    struct FormBar {
        QPushButton* save;
        BusyRing* ring;
        QPushButton* discard;
    };
    static FormBar formActionBar(QWidget* screen, QVBoxLayout*& column, const QColor& ringColor);
    // A Material icon as a label of `size` pixels.
    static QLabel* iconLabel(const QString& name, int size, const QColor& color, QWidget* parent);
};
