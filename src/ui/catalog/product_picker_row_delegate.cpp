/*
 * Paints a picker row straight from the listing, taking only the row number from the index.
 * Positions are worked out as if the row ran left to right, and each box is then mirrored for the
 * view's direction. The row is cut into a lead square, a text column that takes what is left, and
 * a price column of fixed width, so the prices line up from row to row whatever the length of the
 * names.
 */
#include "ui/catalog/product_picker_row_delegate.h"

#include "core/catalog/product_picker_listing.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/material_icons.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int kPickerRowPadding = 12;
constexpr int kPickerLeadWidth = 36;
constexpr int kPickerPriceWidth = 130;
const QColor kPickerVariantColour(0xFF9C27B0);

}  // namespace

ProductPickerRowDelegate::ProductPickerRowDelegate(const ProductPickerListing& listing, bool multiSelect, Money money,
                                                   QObject* parent)
    : QStyledItemDelegate(parent),
      listing_(listing),
      multiSelect_(multiSelect),
      money_(std::move(money))
{}

QSize ProductPickerRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The height is what counts and is the same for each row, which the dialog's uniform item
    // sizes rely on. The offsets in paint() are chosen for it, so change them together.
    return QSize(200, kRowHeight);
}

void ProductPickerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // The item comes from the listing and not through the model, so the row is checked against the
    // listing; a row past its end paints nothing.
    if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= listing_.shown().size()) return;
    const ProductItem& item = listing_.shownItem(static_cast<std::size_t>(index.row()));
    const OdooTheme::Colors& colors = CatalogLook::colors();
    const Qt::LayoutDirection direction = option.direction;
    const QRect row = option.rect;
    // Mirrors a box inside the row: in a row from x 0 to 599 the lead square at 12 to 47 moves to
    // 552 to 587 right to left, which keeps its 12 pixels from the edge.
    const auto visual = [&](const QRect& logical) { return QStyle::visualRect(direction, row, logical); };
    // The view uses one painter for many rows, so pen, brush, font and hints have to be put back
    // at the end; an early return below this line would need its own restore().
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver) painter->fillRect(row, CatalogLook::css(CatalogLook::kBlue, 0.06));

    const QRect lead = visual(QRect(row.left() + kPickerRowPadding, row.top() + (row.height() - kPickerLeadWidth) / 2,
                                    kPickerLeadWidth, kPickerLeadWidth));
    if (multiSelect_) {
        QStyleOptionButton box;
        box.rect = QRect(lead.center() - QPoint(9, 9), QSize(18, 18));
        box.state = QStyle::State_Enabled | (listing_.isTicked(item) ? QStyle::State_On : QStyle::State_Off);
        const QWidget* widget = option.widget;
        // The view's own style draws the box, so it looks like the other check boxes there; the
        // application's style stands in when the option carries no widget.
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    } else {
        const bool variant = item.type == QLatin1String(ProductItem::kVariant);
        const QColor colour = variant ? kPickerVariantColour : CatalogLook::kBlue;
        QColor fill = colour;
        // Only the copy is made pale; the icon below is drawn in the full colour.
        fill.setAlphaF(0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawEllipse(lead);
        const int size = 20;
        // The centre of a 36 pixel square is rounded down, hence the minus one: for a square at 12
        // to 47 the centre is 29, the icon covers 20 to 39 and 8 pixels remain on either side.
        painter->drawPixmap(lead.center() - QPoint(size / 2 - 1, size / 2 - 1),
                            MaterialIcons::pixmap(variant ? QStringLiteral("grid_view") : QStringLiteral("inventory_2"),
                                                  size, colour, painter->device()->devicePixelRatioF()));
    }

    const int textStart = row.left() + kPickerRowPadding * 2 + kPickerLeadWidth;
    // In a row 600 wide the text starts at 60 and gets 600 - 60 - 130 - 24 = 386 pixels, so it
    // ends before 446, while the price box starts at 457. Longer texts are elided to this width
    // and cannot run into the price.
    const int textWidth = row.width() - (textStart - row.left()) - kPickerPriceWidth - kPickerRowPadding * 2;
    // The painter follows the view's direction: left means leading, right trailing.
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font = option.font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(colors.text);
    const bool coded = !item.defaultCode.isEmpty();
    // With a code the name takes the line from 10 to 30 and the code the one from 32 to 50;
    // without one the name has the full height and sits in the middle.
    const QRect nameBox = visual(QRect(textStart, row.top() + (coded ? 10 : 0), textWidth, coded ? 20 : row.height()));
    painter->drawText(nameBox, leading | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(item.name, Qt::ElideRight, textWidth));
    if (coded) {
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(colors.secondaryText);
        painter->drawText(visual(QRect(textStart, row.top() + 32, textWidth, 18)), leading | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(codeLabel_ + item.defaultCode, Qt::ElideRight, textWidth));
    }

    QFont bold = option.font;
    bold.setPixelSize(14);
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(CatalogLook::kGreen);
    const QRect priceBox =
        visual(QRect(row.right() - kPickerRowPadding - kPickerPriceWidth, row.top(), kPickerPriceWidth, row.height()));
    const Qt::Alignment trailing = Qt::AlignRight | Qt::AlignVCenter;
    painter->drawText(priceBox, trailing, money_(item.standardPrice));

    painter->setPen(colors.divider);
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}
