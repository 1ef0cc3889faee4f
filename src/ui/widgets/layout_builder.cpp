/*
 * Turns nested descriptions of rows, columns, forms and grids into Qt layouts. attachTo() creates
 * the layout, applies spacing and margins and then adds the items in order. A nested builder is
 * copied into a closure and becomes a layout only when its parent adds it, through make(), which
 * passes no widget so that the parent layout can take it over.
 */
#include "ui/widgets/layout_builder.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QWidget>

namespace LayoutBuilder {

Item::Item(QWidget* widget) : widget_(widget) {}
Item::Item(QLayout* layout)
{
    // A null layout leaves the closure empty, so the item counts as holding nothing. Otherwise the
    // closure hands out the same layout at each call, so such an item can be built from only once.
    if (layout) layout_ = [layout] { return layout; };
}
Item::Item(std::nullptr_t) {}
// The builder is captured by value, since it is often a temporary, and each call makes a fresh
// layout.
Item::Item(const Column& column) : layout_([column] { return static_cast<QLayout*>(column.make()); }) {}
Item::Item(const Row& row) : layout_([row] { return static_cast<QLayout*>(row.make()); }) {}
Item::Item(const Form& form) : layout_([form] { return static_cast<QLayout*>(form.make()); }) {}
Item::Item(const Grid& grid) : layout_([grid] { return static_cast<QLayout*>(grid.make()); }) {}
Item::Item(Stretch stretch) : stretch_(stretch.factor) {}
Item::Item(Space space) : space_(space.pixels) {}

void Item::addTo(QBoxLayout* box, int stretch, Qt::Alignment alignment) const
{
    // Unset is -1, so a stretch or a gap of 0 is still added. The stretch and alignment passed in
    // have no effect on either.
    if (stretch_ >= 0) {
        box->addStretch(stretch_);
    } else if (space_ >= 0) {
        box->addSpacing(space_);
    } else if (layout_) {
        box->addLayout(layout_(), stretch);
        // addLayout() takes no alignment, so it is set afterwards on the item just added, the last
        // one.
        if (alignment) box->setAlignment(box->itemAt(box->count() - 1)->layout(), alignment);
    } else if (widget_) {
        box->addWidget(widget_, stretch, alignment);
    }
}

Entry::Entry(Item item) : item_(std::move(item)) {}
Entry::Entry(QWidget* widget) : item_(widget) {}
Entry::Entry(QLayout* layout) : item_(layout) {}
Entry::Entry(const Column& column) : item_(column) {}
Entry::Entry(const Row& row) : item_(row) {}
Entry::Entry(const Form& form) : item_(form) {}
Entry::Entry(const Grid& grid) : item_(grid) {}
Entry::Entry(Stretch stretch) : item_(stretch) {}
Entry::Entry(Space space) : item_(space) {}
Entry::Entry(Stretched stretched)
    : item_(std::move(stretched.item)),
      stretch_(stretched.factor),
      alignment_(stretched.alignment)
{}
Entry::Entry(Aligned aligned) : item_(std::move(aligned.item)), alignment_(aligned.alignment) {}

void Entry::addTo(QBoxLayout* box) const { item_.addTo(box, stretch_, alignment_); }

template <typename Self>
void Spaced<Self>::applyTo(QLayout* layout) const
{
    // A spacing of 0 is a real setting and only a negative one means unset. Margins need their own
    // flag because default QMargins are all zero.
    if (spacing_ >= 0) layout->setSpacing(spacing_);
    if (hasMargins_) layout->setContentsMargins(margins_);
}

// The body of applyTo() is in this file and not in the header, so each builder based on Spaced
// needs its line here or it will not link.
template class Spaced<Box>;
template class Spaced<Form>;
template class Spaced<Grid>;

Box::Box(bool vertical, std::initializer_list<Entry> entries) : vertical_(vertical), entries_(entries) {}

// The widget must not have a layout yet, as Qt refuses to set a second one. With a null widget the
// new layout has no parent, and the caller has to place it.
QBoxLayout* Box::attachTo(QWidget* widget) const
{
    QBoxLayout* box = vertical_ ? static_cast<QBoxLayout*>(new QVBoxLayout(widget)) : new QHBoxLayout(widget);
    applyTo(box);
    for (const Entry& entry : entries_) entry.addTo(box);
    return box;
}

Column::Column(std::initializer_list<Entry> entries) : Box(true, entries) {}
Row::Row(std::initializer_list<Entry> entries) : Box(false, entries) {}

Form::Field::Field(QWidget* label_, Item field_) : label(label_), field(std::move(field_)) {}
Form::Field::Field(Item spanning) : field(std::move(spanning)) {}

Form::Form(std::initializer_list<Field> fields) : fields_(fields) {}

QFormLayout* Form::attachTo(QWidget* widget) const
{
    auto* form = new QFormLayout(widget);
    applyTo(form);
    for (const Field& field : fields_) {
        const Item& item = field.field;
        // Only a layout or a widget makes a row; for a stretch, a gap or an empty item the label
        // is left out too.
        if (item.layout_) {
            QLayout* layout = item.layout_();
            if (field.label)
                form->addRow(field.label, layout);
            else
                form->addRow(layout);
        } else if (item.widget_) {
            if (field.label)
                form->addRow(field.label, item.widget_);
            else
                form->addRow(item.widget_);
        }
    }
    return form;
}

Grid::Grid(std::initializer_list<std::initializer_list<Item>> rows)
{
    for (const auto& row : rows) rows_.emplace_back(row);
}

Grid& Grid::columnStretch(int column, int factor)
{
    // Kept until attachTo() has a layout to set it on. They are applied in order, so the last
    // factor given for a column counts.
    columnStretches_.emplace_back(column, factor);
    return *this;
}

QGridLayout* Grid::attachTo(QWidget* widget) const
{
    auto* grid = new QGridLayout(widget);
    applyTo(grid);
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows_[static_cast<size_t>(r)].size()); ++c) {
            const Item& item = rows_[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // An empty place adds nothing but still uses up its column: in a row of a, nullptr and
            // b, b lands in column 2. Rows may differ in length.
            if (item.layout_)
                grid->addLayout(item.layout_(), r, c);
            else if (item.widget_)
                grid->addWidget(item.widget_, r, c);
        }
    }
    for (const auto& [column, factor] : columnStretches_) grid->setColumnStretch(column, factor);
    return grid;
}

}  // namespace LayoutBuilder
