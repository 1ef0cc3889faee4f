#pragma once

#include <QMargins>
#include <QString>
#include <Qt>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QFormLayout;
class QGridLayout;
class QLayout;
class QWidget;

// Layouts written as the screen looks: nested rows, columns, forms and grids
// of widgets, built in one expression.
//
//     using namespace LayoutBuilder;
//     Column{
//         Row{logo, Stretched{title, 1}, closeButton},
//         Form{{nameLabel, nameField}, {phoneLabel, phoneField}},
//         Stretch{},
//     }.spacing(16).margins(24, 20, 24, 24).attachTo(page);
//
// A widget handed in is added as it is (its parent becomes the layout's
// widget, as with addWidget); a nested Column or Row becomes a layout of its
// own. Nothing is kept once the layouts are made: the builder is a value to
// build from, not an object that lives beside the widgets.
namespace LayoutBuilder {

class Column;
class Row;
class Form;
class Grid;

// Room that grows before the items that follow: addStretch(factor).
struct Stretch {
    int factor = 1;
};

// A fixed gap: addSpacing(pixels).
struct Space {
    int pixels = 0;
};

// What a row or a column holds at one place. A null widget or layout holds
// nothing, so that a place can be left out: cond ? Item(label) : Item(nullptr).
class Item {
public:
    Item(QWidget* widget);
    Item(QLayout* layout);
    // An empty place of a grid.
    Item(std::nullptr_t);
    Item(const Column& column);
    Item(const Row& row);
    Item(const Form& form);
    Item(const Grid& grid);
    Item(Stretch stretch);
    Item(Space space);

    // Adds what it holds to a box layout, with that stretch factor and
    // alignment.
    void addTo(QBoxLayout* box, int stretch = 0, Qt::Alignment alignment = {}) const;

private:
    friend class Form;
    friend class Grid;
    std::function<QLayout*()> layout_;
    QWidget* widget_ = nullptr;
    int stretch_ = -1;
    int space_ = -1;
};

// An item that takes a share of the room left: addWidget(widget, factor),
// held to one side of its place when an alignment is given.
struct Stretched {
    Item item;
    int factor = 1;
    Qt::Alignment alignment = {};
};

// An item held to one side or the centre of its place.
struct Aligned {
    Item item;
    Qt::Alignment alignment;
};

// The items of a row or column, in order.
class Entry {
public:
    Entry(Item item);
    Entry(QWidget* widget);
    Entry(QLayout* layout);
    Entry(const Column& column);
    Entry(const Row& row);
    Entry(const Form& form);
    Entry(const Grid& grid);
    Entry(Stretch stretch);
    Entry(Space space);
    Entry(Stretched stretched);
    Entry(Aligned aligned);

    void addTo(QBoxLayout* box) const;

private:
    Item item_;
    int stretch_ = 0;
    Qt::Alignment alignment_;
};

// Spacing and margins shared by the box, form and grid builders; unset, a
// layout keeps the style's.
template <typename Self>
class Spaced {
public:
    Self& spacing(int pixels)
    {
        spacing_ = pixels;
        return static_cast<Self&>(*this);
    }
    Self& margins(int left, int top, int right, int bottom)
    {
        margins_ = QMargins(left, top, right, bottom);
        hasMargins_ = true;
        return static_cast<Self&>(*this);
    }
    Self& margins(int all) { return margins(all, all, all, all); }
    Self& noMargins() { return margins(0); }

protected:
    void applyTo(QLayout* layout) const;

private:
    int spacing_ = -1;
    QMargins margins_;
    bool hasMargins_ = false;
};

// Items side by side (a QHBoxLayout) or one under the other (a QVBoxLayout).
class Box : public Spaced<Box> {
public:
    // A new layout holding the items; set on the widget when one is given.
    QBoxLayout* attachTo(QWidget* widget) const;
    QBoxLayout* make() const { return attachTo(nullptr); }

protected:
    Box(bool vertical, std::initializer_list<Entry> entries);

private:
    bool vertical_;
    std::vector<Entry> entries_;
};

class Column : public Box {
public:
    Column(std::initializer_list<Entry> entries);
    Column& spacing(int pixels) { return static_cast<Column&>(Box::spacing(pixels)); }
    Column& margins(int left, int top, int right, int bottom)
    {
        return static_cast<Column&>(Box::margins(left, top, right, bottom));
    }
    Column& margins(int all) { return margins(all, all, all, all); }
    Column& noMargins() { return margins(0); }
};

class Row : public Box {
public:
    Row(std::initializer_list<Entry> entries);
    Row& spacing(int pixels) { return static_cast<Row&>(Box::spacing(pixels)); }
    Row& margins(int left, int top, int right, int bottom)
    {
        return static_cast<Row&>(Box::margins(left, top, right, bottom));
    }
    Row& margins(int all) { return margins(all, all, all, all); }
    Row& noMargins() { return margins(0); }
};

// Labelled fields (a QFormLayout): a row of a label and its field (a widget
// or a nested layout), or a row that spans both columns when it has no label.
class Form : public Spaced<Form> {
public:
    struct Field {
        Field(QWidget* label, Item field);
        Field(Item spanning);

        QWidget* label = nullptr;
        Item field;
    };

    Form(std::initializer_list<Field> fields);
    QFormLayout* attachTo(QWidget* widget) const;
    QFormLayout* make() const { return attachTo(nullptr); }

private:
    std::vector<Field> fields_;
};

// Items on a grid of rows and columns (a QGridLayout): each inner list is a
// row; an empty place is a nullptr widget.
class Grid : public Spaced<Grid> {
public:
    Grid(std::initializer_list<std::initializer_list<Item>> rows);
    // Column column takes that share of the room left (setColumnStretch).
    Grid& columnStretch(int column, int factor);
    QGridLayout* attachTo(QWidget* widget) const;
    QGridLayout* make() const { return attachTo(nullptr); }

private:
    std::vector<std::vector<Item>> rows_;
    std::vector<std::pair<int, int>> columnStretches_;
};

}  // namespace LayoutBuilder
