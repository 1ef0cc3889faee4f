#pragma once

#include <QColor>
#include <QString>

class QHBoxLayout;
class QLabel;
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
    // A Material icon as a label of `size` pixels.
    static QLabel* iconLabel(const QString& name, int size, const QColor& color, QWidget* parent);
};
