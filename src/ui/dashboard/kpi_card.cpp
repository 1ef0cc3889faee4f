/*
 * Draws a coloured figure card with an icon, title and value, and shrinks the value's font to the
 * card's width on each new value and each resize. The card itself and the small button at its top
 * are separate click targets, each with a callback that may be empty.
 */
#include "ui/dashboard/kpi_card.h"

#include "ui/inventory/inventory_report_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kKpiValueSize = 26;
constexpr int kKpiSmallestValue = 10;

}  // namespace

KpiCard::KpiCard(const QString& objectName, const QString& icon, const QColor& color, QWidget* parent) : QFrame(parent)
{
    setObjectName(objectName);
    // Bound to the object name because QLabel is a QFrame too: a bare QFrame rule would also paint
    // the labels inside.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }").arg(objectName, color.name()));
    setMinimumHeight(110);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 12, 14);
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(MaterialIcons::label(this, icon, 24, Qt::white));
    title_ = InventoryReportLook::label(this, QStringLiteral("kpiTitle"), 14, true);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    InventoryReportLook::paintText(title_, Qt::white);
    top->addWidget(title_, 1);
    action_ = new QToolButton(this);
    action_->setObjectName(QStringLiteral("kpiAction"));
    action_->setAutoRaise(true);
    action_->setCursor(Qt::PointingHandCursor);
    action_->setIcon(MaterialIcons::icon(QStringLiteral("add_circle_outline"), 22, Qt::white));
    action_->setIconSize(QSize(22, 22));
    action_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    action_->hide();
    connect(action_, &QToolButton::clicked, this, [this] {
        if (onAction_) onAction_();
    });
    top->addWidget(action_);
    column->addLayout(top);
    value_ = InventoryReportLook::label(this, QStringLiteral("kpiValue"), kKpiValueSize, true);
    // Ignored keeps a long figure from widening the card; its font shrinks instead.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    InventoryReportLook::paintText(value_, Qt::white);
    column->addWidget(value_);
    column->addStretch(1);
}

void KpiCard::setTitle(const QString& title) { title_->setText(title); }

void KpiCard::setValue(const QString& value)
{
    valueText_ = value;
    value_->setText(BidiText::leftToRightIn(this, value));
    fitValue();
}

void KpiCard::setTap(std::function<void()> tap)
{
    tap_ = std::move(tap);
    setCursor(tap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void KpiCard::setAction(const QString& tooltip, std::function<void()> action)
{
    onAction_ = std::move(action);
    action_->setToolTip(tooltip);
    // An empty action hides the button again.
    action_->setVisible(static_cast<bool>(onAction_));
}

void KpiCard::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the card cancels the tap. The action button takes its own left clicks, so
    // they don't reach this handler.
    if (tap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap_();
}

void KpiCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitValue();
}

// The 28 is the layout's side margins, 16 + 12. A card 200 wide leaves 172: text measuring 190 at
// size 26, 183 at 25, 175 at 24 and 168 at 23 ends at 23. When nothing down to 11 fits, the loop
// ends at 10 unmeasured, and the text may still be too wide.
void KpiCard::fitValue()
{
    const int room = width() - 28;
    QFont font = value_->font();
    int size = kKpiValueSize;
    for (; size > kKpiSmallestValue; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(value_->text()) <= room) break;
    }
    font.setPixelSize(size);
    value_->setFont(font);
}
