/*
 * Shows one order line as a tile, with its texts on the leading side and the remove key and
 * quantity stepper on the trailing side. The texts are taken from the line and the look during
 * construction. The tile changes nothing in the order: a click on a key, on the unit chip or on
 * the tile itself leaves as a signal for the owner to act on.
 */
#include "ui/till/cart_line_tile.h"

#include "core/till/cart_line_text.h"
#include "ui/till/till_look.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a flat 28-pixel square button round an 18-pixel icon; the caller names and connects it.
QToolButton* key(const QString& icon, const QColor& color, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(icon, 18, color));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(28, 28);
    button->setCursor(Qt::PointingHandCursor);
    // Without this a click would move the keyboard focus to the button, away from the widget that
    // was taking the keys.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

CartLineTile::CartLineTile(const PosOrderLine& line, const Look& look, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("cartLineTile"));
    // The style below is chosen in code and does not depend on this property, which makes the
    // state readable from outside through property("selected").
    setProperty("selected", look.selected);
    // The selected line is tinted, so that its text reads in either theme.
    setStyleSheet(look.selected ? QStringLiteral("#cartLineTile { background: rgba(33, 150, 243, 0.18);"
                                                 " border: 2px solid #2196F3; border-radius: 8px; }")
                                : QStringLiteral("#cartLineTile { background: transparent; border: 1px solid %1;"
                                                 " border-radius: 8px; }")
                                      .arg(TillLook::current().divider.name()));
    // Must come before the connections below, since buildKeys() creates the three buttons they
    // use. The stretch of 1 gives spare width to the texts, while the keys keep their own.
    LayoutBuilder::Row{LayoutBuilder::Stretched{buildTexts(line, look), 1}, buildKeys(line)}
        .spacing(6)
        .margins(10, 6, 6, 6)
        .attachTo(this);
    connect(remove_, &QToolButton::clicked, this, &CartLineTile::removeTapped);
    // The signal carries the direction, -1 or 1, not a new quantity; what happens when a step
    // would reach zero is for the receiver to decide.
    connect(minus_, &QToolButton::clicked, this, [this] { Q_EMIT stepTapped(-1); });
    connect(plus_, &QToolButton::clicked, this, [this] { Q_EMIT stepTapped(1); });
    setCursor(Qt::PointingHandCursor);
}

// The name, the price with the unit and the pending input, the discount and
// the line's total.
QVBoxLayout* CartLineTile::buildTexts(const PosOrderLine& line, const Look& look)
{
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    name_ = PlainLabel::make(line.productName, this);
    name_->setObjectName(QStringLiteral("lineName"));
    // Kept in a local because the total at the bottom uses the same font.
    QFont bold = name_->font();
    bold.setWeight(QFont::DemiBold);
    name_->setFont(bold);
    name_->setWordWrap(true);
    left->addWidget(name_);

    auto* details = new QHBoxLayout;
    details->setSpacing(6);
    price_ = PlainLabel::make(CartLineText::priceRow(line, look.currency), this);
    price_->setObjectName(QStringLiteral("linePrice"));
    details->addWidget(price_);
    // The unit is optional, and a missing one and an empty one are treated alike: no chip is made.
    if (line.uomName && !line.uomName->isEmpty()) {
        unit_ = new QToolButton(this);
        unit_->setObjectName(QStringLiteral("lineUnitChip"));
        // The pencil is part of the button's text, so a unit called "Box" reads "Box ✎".
        unit_->setText(*line.uomName + QStringLiteral(" ✎"));
        unit_->setCursor(Qt::PointingHandCursor);
        unit_->setFocusPolicy(Qt::NoFocus);
        unit_->setStyleSheet(
            QStringLiteral("QToolButton { background: #E3F2FD; color: #1565C0; border: none;"
                           " border-radius: 8px; padding: 1px 6px; }"));
        connect(unit_, &QToolButton::clicked, this, &CartLineTile::unitChipTapped);
        details->addWidget(unit_);
    }
    if (!look.pendingChip.isEmpty()) {
        pending_ = PlainLabel::make(look.pendingChip, this);
        pending_->setObjectName(QStringLiteral("linePendingChip"));
        pending_->setStyleSheet(
            QStringLiteral("background: #FFF3E0; color: #E65100; border-radius: 8px;"
                           " padding: 1px 6px;"));
        details->addWidget(pending_);
    }
    // Takes up the rest of the row, so that the price and the chips stay packed at the leading
    // edge.
    details->addStretch(1);
    left->addLayout(details);
    const QString badge = CartLineText::discountBadge(line, look.currency);
    if (!badge.isEmpty()) {
        discount_ = PlainLabel::make(badge, this);
        discount_->setObjectName(QStringLiteral("lineDiscount"));
        discount_->setStyleSheet(
            QStringLiteral("background: #E8F5E9; color: #2E7D32; border-radius: 6px;"
                           " padding: 1px 6px;"));
        // The alignment keeps the badge as wide as its text; without it the layout would stretch
        // the green background across the whole column.
        left->addWidget(discount_, 0, Qt::AlignLeading);
    }
    total_ = PlainLabel::make(CartLineText::total(line, look.currency), this);
    total_->setObjectName(QStringLiteral("lineTotal"));
    total_->setFont(bold);
    // Only the text colour of the copied palette is changed, to the same blue as the selected
    // tile's border.
    QPalette tone = total_->palette();
    tone.setColor(QPalette::WindowText, QColor(0xFF2196F3));
    total_->setPalette(tone);
    left->addWidget(total_);
    return left;
}

// The remove key above the quantity's stepper.
QVBoxLayout* CartLineTile::buildKeys(const PosOrderLine& line)
{
    using namespace LayoutBuilder;
    const QColor text = TillLook::current().text;
    remove_ = key(QStringLiteral("close"), QColor(0xFFF44336), this);
    remove_->setObjectName(QStringLiteral("lineRemove"));
    minus_ = key(QStringLiteral("remove"), text, this);
    minus_->setObjectName(QStringLiteral("lineMinus"));
    plus_ = key(QStringLiteral("add"), text, this);
    plus_->setObjectName(QStringLiteral("linePlus"));
    stepper_ = PlainLabel::make(CartLineText::stepper(line.qty), this);
    stepper_->setObjectName(QStringLiteral("lineStepper"));
    stepper_->setAlignment(Qt::AlignCenter);
    // Short quantities take up at least 32 pixels, which keeps the minus and plus keys from
    // shifting with each digit.
    stepper_->setMinimumWidth(32);
    // The cast is unchecked and holds only while the outermost builder is a Column. The closing
    // Stretch pushes the keys to the top when the texts are taller.
    auto* right = static_cast<QVBoxLayout*>(
        Column{Aligned{remove_, Qt::AlignTrailing}, Row{minus_, stepper_, plus_}.spacing(2), Stretch{}}
            .spacing(2)
            .make());
    return right;
}

void CartLineTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off and released outside the tile does not count as a tap. The
    // buttons take their own left clicks, so stepping the quantity does not also emit tapped().
    // The event is still handed to QFrame after the signal, so a receiver must not delete the tile
    // directly; deleteLater() waits until the handler is done.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT tapped();
    QFrame::mouseReleaseEvent(event);
}
