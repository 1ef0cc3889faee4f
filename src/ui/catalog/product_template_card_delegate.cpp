/*
 * Draws product templates as cards in an item view and tells which part of a card a point falls
 * on. Painting, hit testing and the rectangle getters share the geometry of partsOf(), so what is
 * drawn and what a press hits stay in step. No layout is kept between calls: the template is
 * fetched by row through templateAt_, and the selection mode and the selected ids are read from
 * the listing. The card goes down first, then the picture, the texts, the price and the chips over
 * it.
 */
#include "ui/catalog/product_template_card_delegate.h"

#include "core/catalog/product_template.h"
#include "core/catalog/product_template_listing.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_thumbnails.h"
#include "ui/widgets/material_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

namespace {

// With a row of 116 the margins leave a card of 104 and the padding an inner height of 80, which
// the picture (50) and the chips (22) share with 8 between them.
constexpr int kMargin = 6;
constexpr int kCardPadding = 12;
constexpr int kCheck = 20;
constexpr int kPriceWidth = 150;
constexpr int kMenu = 28;
constexpr int kChipHeight = 22;

// A quantity as the card shows it: rounded to a whole number, halves away from zero.
QString wholeNumber(double value) { return QString::number(static_cast<long long>(std::llround(value))); }

}  // namespace

// The rectangles of one card, in the coordinates of the row rectangle and already mirrored for the
// direction. The selection box stays a null rectangle outside selection mode.
struct ProductTemplateCardDelegate::Parts {
    QRect card, check, thumbnail, text, price, menu, chips;
};

// The listing and the thumbnails are kept by reference and must outlive the delegate; the two
// callbacks are stored in it.
ProductTemplateCardDelegate::ProductTemplateCardDelegate(const ProductTemplateListing& listing,
                                                         ProductThumbnails& thumbnails, TemplateAt templateAt,
                                                         Money money, QObject* parent)
    : QStyledItemDelegate(parent),
      listing_(listing),
      thumbnails_(thumbnails),
      templateAt_(std::move(templateAt)),
      money_(std::move(money))
{}

// The height is fixed because partsOf() places the chips from the bottom of the card and the other
// parts from the top; a lower row would push them into each other.
QSize ProductTemplateCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The view stretches the cards to its width.
    return QSize(200, kHeight);
}

ProductTemplateCardDelegate::Parts ProductTemplateCardDelegate::partsOf(const QRect& rowRect,
                                                                        Qt::LayoutDirection direction) const
{
    // Laid out left to right, then mirrored for right to left.
    Parts p;
    p.card = rowRect.adjusted(12, kMargin, -12, -kMargin);
    const QRect inner = p.card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    int x = inner.left();
    const int top = inner.top();
    // The box moves the picture and the texts by 30: 20 for itself and a gap of 10. It is centred
    // on the picture's height, 15 below its top.
    if (listing_.selectionMode()) {
        p.check = QRect(x, top + (kThumbnail - kCheck) / 2, kCheck, kCheck);
        x += kCheck + 10;
    }
    p.thumbnail = QRect(x, top, kThumbnail, kThumbnail);
    x += kThumbnail + 12;
    // QRect::right() is left + width - 1, so the + 1 makes the rectangle end exactly on the inner
    // edge.
    p.price = QRect(inner.right() - kPriceWidth + 1, top, kPriceWidth, 22);
    p.menu = QRect(inner.right() - kMenu + 1, top + 24, kMenu, kMenu);
    // The text takes what is left between the picture and the price, less a gap of 8, so a narrow
    // row shortens the name and not the price.
    p.text = QRect(x, top - 2, p.price.left() - 8 - x, 62);
    p.chips = QRect(inner.left(), inner.bottom() - kChipHeight + 1, inner.width(), kChipHeight);
    // Mirrors within the card, not the row. In a row 400 wide starting at 0 the card runs from 12
    // to 387, and the menu button's left edge moves from 348 to 24.
    const auto mirror = [&](QRect& r) { r = QStyle::visualRect(direction, p.card, r); };
    for (QRect* r : {&p.check, &p.thumbnail, &p.text, &p.price, &p.menu, &p.chips})
        if (!r->isNull()) mirror(*r);
    return p;
}

QRect ProductTemplateCardDelegate::menuButtonRect(const QRect& rowRect, Qt::LayoutDirection direction) const
{
    return partsOf(rowRect, direction).menu;
}

// A null rectangle outside selection mode.
QRect ProductTemplateCardDelegate::checkBoxRect(const QRect& rowRect, Qt::LayoutDirection direction) const
{
    return partsOf(rowRect, direction).check;
}

ProductTemplateCardDelegate::Hit ProductTemplateCardDelegate::hitAt(const QRect& rowRect, Qt::LayoutDirection direction,
                                                                    const QPoint& point) const
{
    const Parts p = partsOf(rowRect, direction);
    // The margins around the card belong to the row but not to the card, so a press there hits
    // nothing.
    if (!p.card.contains(point)) return Hit::none;
    // The box takes presses up to 6 outside its edges, a target of 32 by 32 instead of 20 by 20;
    // the gap of 10 keeps that off the picture. The menu button is not reported in this mode, as
    // paint() does not draw it.
    if (listing_.selectionMode()) return p.check.adjusted(-6, -6, 6, 6).contains(point) ? Hit::checkBox : Hit::card;
    return p.menu.contains(point) ? Hit::menuButton : Hit::card;
}

// A type other than the two tested, an empty one included, counts as a good. typeColor() splits
// the types the same way, so a new type needs a branch in both.
QString ProductTemplateCardDelegate::typeLabel(const QString& type) const
{
    if (type == QLatin1String("consu")) return texts_.consumable;
    if (type == QLatin1String("service")) return texts_.service;
    return texts_.good;
}

QColor ProductTemplateCardDelegate::typeColor(const QString& type)
{
    if (type == QLatin1String("consu")) return CatalogLook::kBlue;
    if (type == QLatin1String("service")) return QColor(0xFF7B1FA2);
    return QColor(0xFF00897B);
}

void ProductTemplateCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // A reference, not a copy: it has to stay valid until this row is painted.
    const ProductTemplate& t = templateAt_(index.row());
    const Parts p = partsOf(option.rect, option.direction);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A template without an id cannot be looked up in the selection and is drawn as unselected.
    paintCard(painter, option, p, t.id && listing_.isSelected(*t.id));
    paintThumbnail(painter, p, t);
    paintTexts(painter, option, p, t);
    // The price, and the menu button under it.
    QFont price = option.font;
    price.setPixelSize(15);
    price.setBold(true);
    painter->setFont(price);
    painter->setPen(CatalogLook::kBlue);
    painter->drawText(p.price, Qt::AlignRight | Qt::AlignVCenter, money_(t.listPrice));
    if (!listing_.selectionMode()) {
        const QPixmap more = MaterialIcons::pixmap(QStringLiteral("more_vert"), 20, CatalogLook::colors().secondaryText,
                                                   painter->device()->devicePixelRatioF());
        painter->drawPixmap(p.menu.center() - QPoint(10, 10), more);
    }

    paintChips(painter, option, p, t);
    painter->restore();
}

// The card (a selected one is tinted and raised) with its selection box.
void ProductTemplateCardDelegate::paintCard(QPainter* painter, const QStyleOptionViewItem& option, const Parts& p,
                                            bool selected) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    // The shadow is drawn before the card and 3 lower, so only its lower rim shows; the row's
    // margin of 6 has room for it.
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 40));
        painter->drawRoundedRect(QRectF(p.card).translated(0, 3), 12, 12);
    }
    painter->setPen(QPen(selected ? CatalogLook::kBlue : colors.divider, 1));
    QColor background = colors.card;
    if (selected) background = colors.dark ? QColor(0xFF1E3A5F) : QColor(0xFFE3F2FD);
    painter->setBrush(background);
    // The half pixel inset centres the one pixel outline on the card's outermost pixels, so it
    // stays sharp and inside the card.
    painter->drawRoundedRect(QRectF(p.card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    if (listing_.selectionMode()) {
        QStyleOptionButton box;
        box.rect = p.check;
        box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
        box.direction = option.direction;
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
    }
}

// The picture, or the grey product icon.
void ProductTemplateCardDelegate::paintThumbnail(QPainter* painter, const Parts& p, const ProductTemplate& t) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(p.thumbnail), 8, 8);
    // A save and restore of its own, because the rounded clip would otherwise cut off the texts
    // and chips painted afterwards.
    painter->save();
    painter->setClipPath(clip);
    const std::optional<QPixmap> picture = t.image1920 ? thumbnails_.picture(*t.image1920) : std::optional<QPixmap>();
    if (picture) {
        // Scaled to cover the square, then cut from the middle: a picture of 200 by 100 becomes
        // 100 by 50, and the 50 by 50 part starting at x 25 is drawn.
        const QPixmap scaled =
            picture->scaled(p.thumbnail.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter->drawPixmap(
            p.thumbnail, scaled,
            QRect((scaled.width() - p.thumbnail.width()) / 2, (scaled.height() - p.thumbnail.height()) / 2,
                  p.thumbnail.width(), p.thumbnail.height()));
    } else {
        painter->fillRect(p.thumbnail, colors.dark ? QColor(0xFF424242) : QColor(0xFFEEEEEE));
        const QPixmap icon = MaterialIcons::pixmap(QStringLiteral("inventory_2"), 28, CatalogLook::kGrey,
                                                   painter->device()->devicePixelRatioF());
        painter->drawPixmap(p.thumbnail.center() - QPoint(14, 14), icon);
    }
    painter->restore();
}

// Name, id, quantity and category.
void ProductTemplateCardDelegate::paintTexts(QPainter* painter, const QStyleOptionViewItem& option, const Parts& p,
                                             const ProductTemplate& t) const
{
    const OdooTheme::Colors& colors = CatalogLook::colors();
    const Qt::LayoutDirection direction = option.direction;
    // The painter follows the view's direction: left means the leading edge.
    const Qt::Alignment leading = Qt::AlignLeft;
    QFont font = option.font;
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(15);
    const QFontMetrics boldMetrics(bold);
    painter->setFont(bold);
    painter->setPen(colors.text);
    QRect line(p.text.left(), p.text.top(), p.text.width(), 20);
    painter->drawText(line, leading | Qt::AlignVCenter, boldMetrics.elidedText(t.name, Qt::ElideRight, line.width()));
    QFont small = font;
    small.setPixelSize(12);
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    painter->setPen(colors.secondaryText);
    line.translate(0, 20);
    painter->drawText(line, leading | Qt::AlignVCenter,
                      texts_.id + QLatin1Char(' ') + (t.id ? QString::number(*t.id) : QString()));
    line.translate(0, 21);
    {
        QFont badgeFont = small;
        badgeFont.setPixelSize(11);
        badgeFont.setWeight(QFont::DemiBold);
        const QFontMetrics badgeMetrics(badgeFont);
        // The badge shows 2.5 as 3 and -0.4 as 0.
        const QString qty = texts_.qty + QStringLiteral(": ") + wholeNumber(t.qtyAvailable);
        const int w = badgeMetrics.horizontalAdvance(qty) + 14;
        QRect badge(line.left(), line.top() + 1, w, 18);
        // Mirrored within its own line, since p.text was already mirrored within the card; the
        // category beside it takes the same step.
        badge = QStyle::visualRect(direction, line, badge);
        painter->setPen(Qt::NoPen);
        QColor tint = CatalogLook::kGreen;
        tint.setAlphaF(0.14);
        painter->setBrush(tint);
        painter->drawRoundedRect(badge, 9, 9);
        painter->setFont(badgeFont);
        painter->setPen(CatalogLook::kGreen);
        painter->drawText(badge, Qt::AlignCenter, qty);
        if (t.categName) {
            painter->setFont(small);
            painter->setPen(colors.secondaryText);
            QRect rest(line.left() + w + 10, line.top(), line.width() - w - 10, line.height());
            rest = QStyle::visualRect(direction, line, rest);
            painter->drawText(rest, leading | Qt::AlignVCenter,
                              smallMetrics.elidedText(texts_.category + QLatin1Char(' ') + *t.categName, Qt::ElideRight,
                                                      rest.width()));
        }
    }
}

// The chips: the type, can be sold, can be purchased.
void ProductTemplateCardDelegate::paintChips(QPainter* painter, const QStyleOptionViewItem& option, const Parts& p,
                                             const ProductTemplate& t) const
{
    const Qt::LayoutDirection direction = option.direction;
    QFont chipFont = option.font;
    chipFont.setPixelSize(11);
    chipFont.setWeight(QFont::DemiBold);
    const QFontMetrics chipMetrics(chipFont);
    painter->setFont(chipFont);
    std::vector<std::pair<QString, QColor>> chips{{typeLabel(t.type), typeColor(t.type)}};
    if (t.canBeSold) chips.emplace_back(texts_.canBeSold, CatalogLook::kGreen);
    if (t.canBePurchased) chips.emplace_back(texts_.canBePurchased, CatalogLook::kOrange);
    // Chips are placed from the left and mirrored one by one within their strip, so the type stays
    // at the leading edge. Texts 40 and 60 wide give chips of 56 and 76, starting at 0 and 62.
    int x = p.chips.left();
    for (const auto& [text, color] : chips) {
        const int w = chipMetrics.horizontalAdvance(text) + 16;
        QRect chip(x, p.chips.top(), w, p.chips.height());
        chip = QStyle::visualRect(direction, p.chips, chip);
        QColor tint = color;
        tint.setAlphaF(0.14);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(chip, 11, 11);
        painter->setPen(color);
        painter->drawText(chip, Qt::AlignCenter, text);
        x += w + 6;
    }
}
