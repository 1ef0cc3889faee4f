/*
 * Paints a launcher tile by hand on top of QAbstractButton, which supplies the clicking. Enter and
 * leave events go through setHovered, which switches the colours at once and starts an animation
 * whose values drive scale_; paintEvent then reads both. Layout is computed left to right in card
 * coordinates and mirrored at paint time for right-to-left languages.
 */
#include "ui/shell/app_icon.h"

#include "ui/widgets/material_icons.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariantAnimation>

namespace {

constexpr qreal kGrownScale = 1.05;
constexpr int kGrowMs = 200;
constexpr qreal kRadius = 22;
constexpr int kBadge = 75;
constexpr int kGlyph = 36;
const QColor kDefaultAccent(0x21, 0x96, 0xF3);

}  // namespace

AppIcon::AppIcon(MenuItem entry, bool dark, QWidget* parent)
    : QAbstractButton(parent),
      entry_(std::move(entry)),
      dark_(dark),
      grow_(new QVariantAnimation(this))
{
    // Reads entry_ and not the parameter, which has been moved from by now.
    setObjectName(QStringLiteral("appIcon_") + entry_.id);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    grow_->setDuration(kGrowMs);
    grow_->setEasingCurve(QEasingCurve::OutCubic);
    connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toReal();
        update();
    });
    // The title is painted and never set as the button's text, so assistive tools need it given
    // separately.
    setAccessibleName(entry_.title(this));
}

// Card plus margin on both sides: 320 + 28 = 348 wide and 105 + 28 = 133 high.
QSize AppIcon::sizeHint() const { return {kWidth + 2 * kMargin, kHeight + 2 * kMargin}; }

bool AppIcon::showsProgress() const
{
    return entry_.id == QLatin1String("inventory_app") || entry_.id == QLatin1String("accounting_app");
}

QColor AppIcon::accent() const { return entry_.color.value_or(kDefaultAccent); }

void AppIcon::setHovered(bool hovered)
{
    // A repeated state must not restart the animation.
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    grow_->stop();
    // Starts from the current scale, so a pointer that leaves halfway through the growth shrinks
    // the card from there without a jump.
    grow_->setStartValue(scale_);
    grow_->setEndValue(hovered ? kGrownScale : 1.0);
    grow_->start();
    update();
}

void AppIcon::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void AppIcon::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void AppIcon::changeEvent(QEvent* event)
{
    // Painting asks for the title afresh, but the accessible name is a stored copy and has to be
    // replaced.
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(entry_.title(this));
        update();
    }
    QAbstractButton::changeEvent(event);
}

void AppIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = accent();
    const QColor text = dark_ ? QColor(Qt::white) : QColor(0x26, 0x32, 0x38);

    // The card, scaled about its centre.
    painter.translate(width() / 2.0, height() / 2.0);
    // The origin is at the widget's centre here; moving back by half the card afterwards makes (0,
    // 0) the card's corner for all the drawing below. At scale 1 that corner lies at (14, 14) in
    // the widget.
    painter.scale(scale_, scale_);
    painter.translate(-kWidth / 2.0, -kHeight / 2.0);
    const QRectF card(0, 0, kWidth, kHeight);

    // Shadow, stronger and tinted with the accent under the pointer.
    const int rings = hovered_ ? 10 : 6;
    // Runs from the widest ring inwards, so the translucent layers pile up and the shadow darkens
    // towards the card.
    for (int i = rings; i >= 1; --i) {
        QColor shade = hovered_ ? color : QColor(0, 0, 0);
        // Integer arithmetic; the + 1 keeps the outermost ring from vanishing. At rest alpha goes
        // from 5 * 1 / 6 + 1 = 1 to 5 * 6 / 6 + 1 = 6, under the pointer from 1 to 10.
        shade.setAlpha((hovered_ ? 9 : 5) * (rings + 1 - i) / rings + 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), kRadius + i, kRadius + i);
    }

    QColor fill = dark_ ? QColor(255, 255, 255, hovered_ ? 34 : 22) : QColor(255, 255, 255, hovered_ ? 245 : 215);
    QColor edge = dark_ ? QColor(255, 255, 255, 40) : QColor(255, 255, 255, 255);
    if (hovered_) edge = color.lighter(120);
    painter.setBrush(fill);
    painter.setPen(QPen(edge, 1));
    // The half-pixel inset puts the middle of the one-pixel pen on pixel centres, so the edge
    // stays crisp and inside the card.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);

    // The icon square on the start side; the label after it.
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect cardRect = card.toRect();
    const QRect badgeLogical(15, (kHeight - kBadge) / 2, kBadge, kBadge);
    // Mirrors within the card: the square at x = 15 moves to 320 - 15 - 75 = 230 from right to
    // left.
    const QRect badge = QStyle::visualRect(direction, cardRect, badgeLogical);
    QColor badgeFill = color;
    badgeFill.setAlpha(dark_ ? 48 : 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeFill);
    painter.drawRoundedRect(badge, 18, 18);
    painter.drawPixmap(badge.center().x() - kGlyph / 2, badge.center().y() - kGlyph / 2,
                       MaterialIcons::pixmap(entry_.icon, kGlyph, color, devicePixelRatioF()));

    // 15 + 75 + 18 = 108, which leaves 320 - 108 - 18 = 194 for the title before it is elided.
    const int textStart = 15 + kBadge + 18;
    const QRect textLogical(textStart, 0, kWidth - textStart - 18, kHeight);
    const QRect textArea = QStyle::visualRect(direction, cardRect, textLogical);
    QFont font = this->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString title = metrics.elidedText(entry_.title(this), Qt::ElideRight, textArea.width());
    const Qt::Alignment side = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    const int lineHeight = metrics.height();
    const int barGap = showsProgress() ? 12 : 0;
    // Centres title and bar as one block. A line height of 25 gives a top of 32 with the bar and
    // 40 without it.
    const int blockTop = (kHeight - lineHeight - barGap - (showsProgress() ? 4 : 0)) / 2;
    painter.setPen(text);
    painter.drawText(QRect(textArea.left(), blockTop, textArea.width(), lineHeight), side | Qt::AlignVCenter, title);

    if (showsProgress()) {
        const int barWidth = std::min(170, textArea.width());
        const QRect trackLogical(textStart, blockTop + lineHeight + barGap, barWidth, 4);
        const QRect track = QStyle::visualRect(direction, cardRect, trackLogical);
        QColor trackColor = color;
        trackColor.setAlpha(50);
        painter.setPen(Qt::NoPen);
        painter.setBrush(trackColor);
        painter.drawRoundedRect(track, 2, 2);
        // A fixed seven tenths, 119 of 170, not a measured progress.
        const int filled = barWidth * 7 / 10;
        // Shares the track's logical left edge, so after mirroring the filled part begins at the
        // right.
        const QRect doneLogical(textStart, trackLogical.top(), filled, 4);
        painter.setBrush(color);
        painter.drawRoundedRect(QStyle::visualRect(direction, cardRect, doneLogical), 2, 2);
    }
}
