/*
 * Implements a self-painted button whose enabled state follows from whether it holds a press
 * action. Setting the action, or any other change of the enabled state, leads to react(), which
 * brings cursor and hover into line; the mouse handlers keep the hover flag current after that.
 * Painting turns variant, hover and press into colours through currentFill() and fillOf(), then
 * lays out label and arrow with the same paddings that sizeHint() measures.
 */
#include "ui/pos_kit/pos_button.h"

#include "ui/pos_kit/pos_arrow.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_text.h"
#include "ui/pos_kit/pos_type.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kPosButtonPadding = 16;
constexpr int kPosButtonArrowGap = 8;
constexpr qreal kPosButtonDisabledOpacity = 0.45;

}  // namespace

PosButton::PosButton(const QString& label, std::function<void()> onPressed, PosButtonVariant variant, bool expand,
                     std::optional<int> minHeight, int fontSize, std::optional<Arrow> trailingArrow, QWidget* parent)
    : QAbstractButton(parent),
      variant_(variant),
      expand_(expand),
      minHeight_(minHeight.value_or(44)),
      fontSize_(fontSize),
      arrow_(trailingArrow)
{
    setText(label);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Connected once: the lambda reads onPressed_ at the time of the click, so setOnPressed() can
    // swap the action without connecting again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
    setOnPressed(std::move(onPressed));
}

void PosButton::setOnPressed(std::function<void()> onPressed)
{
    onPressed_ = std::move(onPressed);
    // Tests the member, not the parameter, which has just been moved from.
    setEnabled(static_cast<bool>(onPressed_));
    // Qt sends EnabledChange only when the state really changes, so this call covers an action
    // replaced by another.
    react();
}

void PosButton::setVariant(PosButtonVariant variant)
{
    variant_ = variant;
    update();
}

void PosButton::setTrailingArrow(std::optional<Arrow> arrow)
{
    arrow_ = arrow;
    updateGeometry();
    update();
}

void PosButton::react()
{
    if (isEnabled()) {
        setCursor(Qt::PointingHandCursor);
        // A button enabled under a resting pointer gets no enter event, so the hover is read from
        // the widget.
        hovered_ = underMouse();
    } else {
        unsetCursor();
        hovered_ = false;
    }
    update();
}

// An unset fill leaves the background as it is, which is how secondary and ghost look at rest.
// Their hover and press colours are translucent: alpha 0x12 is 18 of 255, about 7 %, and 0x24
// about 14 %.
PosButton::Fill PosButton::fillOf(PosButtonVariant variant, bool hovered, bool pressed)
{
    using namespace PosColors;
    switch (variant) {
        case PosButtonVariant::primary:
            return Fill{color(pressed ? 0xFF12489C : hovered ? 0xFF1A5BC4 : kBlue), color(kPaper), std::nullopt};
        case PosButtonVariant::secondary: {
            std::optional<QColor> fill;
            if (pressed || hovered) fill = color(pressed ? 0x242E3745 : 0x122E3745);
            return Fill{fill, color(kInk), color(kRule)};
        }
        case PosButtonVariant::ghost: {
            std::optional<QColor> fill;
            if (pressed || hovered) fill = color(pressed ? 0x2E1F6FE5 : 0x1A1F6FE5);
            return Fill{fill, color(kBlue), std::nullopt};
        }
    }
    return {};
}

PosButton::Fill PosButton::currentFill() const
{
    const bool on = isEnabled();
    // Masks hover and press while disabled, so the resting colours are the ones that get faded.
    return fillOf(variant_, on && hovered_, on && isDown());
}

QSize PosButton::sizeHint() const
{
    const QFontMetricsF metrics(PosType::of(this).heading(fontSize_).font);
    qreal width = 2 * kPosButtonPadding + metrics.horizontalAdvance(text());
    // With a label 60 wide and an arrow of 18 the width is 32 + 60 + 8 + 18 = 118.
    if (arrow_) width += kPosButtonArrowGap + arrow_->size;
    const qreal height = std::max<qreal>(minHeight_, metrics.height() + 16);
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize PosButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // An expanding button may shrink to its paddings alone; paintEvent() then shortens the label
    // to the room left.
    return {expand_ ? 2 * kPosButtonPadding : hint.width(), hint.height()};
}

void PosButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled()) painter.setOpacity(kPosButtonDisabledOpacity);
    const Fill look = currentFill();
    const QRectF box = QRectF(rect());
    if (look.fill) painter.fillRect(box, *look.fill);
    if (look.border) {
        painter.setPen(QPen(*look.border, 1.0));
        painter.setBrush(Qt::NoBrush);
        // A stroke 1 unit wide is centred on its path, so half a unit of inset keeps the border
        // inside the widget.
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const PosTextStyle style = PosType::of(this).heading(fontSize_, look.label);
    const QFontMetricsF metrics(style.font);
    const qreal arrowSpace = arrow_ ? kPosButtonArrowGap + arrow_->size : 0;
    // Never below zero, even when the widget is narrower than paddings and arrow.
    const qreal room = std::max<qreal>(0, box.width() - 2 * kPosButtonPadding - arrowSpace);
    const QString label = metrics.elidedText(text(), Qt::ElideRight, room);
    const qreal labelWidth = std::min(room, metrics.horizontalAdvance(label));
    // Expanded: the label at the start, the arrow at the end. Else the two
    // centred together.
    qreal start = kPosButtonPadding;
    if (!expand_) start = (box.width() - labelWidth - arrowSpace) / 2;
    QRectF labelBox(start, 0, labelWidth, box.height());
    QRectF arrowBox;
    if (arrow_) {
        const qreal x =
            expand_ ? box.width() - kPosButtonPadding - arrow_->size : start + labelWidth + kPosButtonArrowGap;
        arrowBox = QRectF(x, (box.height() - arrow_->size) / 2, arrow_->size, arrow_->size);
    }
    // The places above are worked out from left to right and mirrored here: in a button 200 wide,
    // a label from 16 to 76 moves to 124 to 184, again 16 from its edge.
    if (rtl) {
        labelBox.moveLeft(box.width() - labelBox.right());
        if (arrow_) arrowBox.moveLeft(box.width() - arrowBox.right());
    }
    painter.setFont(style.font);
    painter.setPen(style.color);
    painter.setLayoutDirection(layoutDirection());
    painter.drawText(labelBox, Qt::AlignVCenter | PosText::startOf(*this) | Qt::TextSingleLine, label);
    if (arrow_) PosArrow::paint(painter, arrowBox, arrow_->color, rtl);
}

void PosButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (!isEnabled()) return;
    hovered_ = true;
    update();
}

void PosButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    update();
}

void PosButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    if (!isEnabled()) return;
    // While a mouse button is held, moves from outside the widget still arrive here, so the hover
    // ends as soon as the pointer is dragged off.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != hovered_) {
        hovered_ = inside;
        update();
    }
}

void PosButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // Also reached when a parent widget is enabled or disabled, which does not pass through
    // setOnPressed().
    if (event->type() == QEvent::EnabledChange) react();
    if (event->type() == QEvent::LayoutDirectionChange) update();
}
