#pragma once

#include <QString>

class QCheckBox;
class QColor;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;
class QWidget;
class PrefixedLineEdit;

// The small builders the tabs of the product template form share.
namespace ProductFormWidgets {

// A full-width outlined card with a bold title; its children go into `body`.
struct Card {
    QFrame* frame;
    QLabel* title;
    QVBoxLayout* body;
};
Card card(QWidget* parent);

// The bar over a product screen: the blue Save button, the outlined
// Discard button and, at the far end, the refresh icon.
struct ActionBar {
    QFrame* frame;
    QHBoxLayout* row;
    QPushButton* save;
    QPushButton* discard;
    QToolButton* refresh;
};
ActionBar actionBar(QWidget* parent);

// A one-line label of the given role ("fieldLabel", "note", "secondary"...), plain text.
QLabel* label(QWidget* parent, const char* role = "fieldLabel");

// A one-line field that asks for a numeric keyboard and filters nothing.
QLineEdit* numberField(QWidget* parent, const char* objectName);
PrefixedLineEdit* moneyField(QWidget* parent, const char* objectName);

// A row with a title, a grey subtitle under it and a switch at the end.
struct SwitchTile {
    QWidget* row;
    QLabel* title;
    QLabel* subtitle;
    QCheckBox* toggle;
};
SwitchTile switchTile(QWidget* parent, const char* objectName);

// The vendors of a product or of a variant, each part put in `column`: a
// header of the title (in `titleRole`) and the Add a line button, the line
// shown when there are none, and the table of the vendors (its columns as
// wide as their contents, the first taking the room left; nothing to select
// or edit in place).
struct Vendors {
    QLabel* title;
    QPushButton* addLine;
    QLabel* none;
    QTableWidget* table;
};
Vendors vendors(QWidget* parent, QVBoxLayout* column, int columns, const char* titleRole);
// The delete button of a vendor's row, its icon in `color`.
QToolButton* vendorDeleteButton(QTableWidget* table, const QColor& color);

// An information icon before a wrapped grey note.
QWidget* infoLine(QWidget* parent, QLabel*& text);

}  // namespace ProductFormWidgets
