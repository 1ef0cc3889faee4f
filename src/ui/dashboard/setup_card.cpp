/*
 * Builds a card with a tinted badge, a title, a short hint and a link line with an arrow, and runs
 * one stored function when it is clicked. The constructor creates the labels empty; setTexts()
 * fills them and setTap() gives the card its action. Frame and text colours follow the theme
 * signal, while the arrow's direction follows the layout direction through changeEvent().
 */
#include "ui/dashboard/setup_card.h"

#include "ui/inventory/inventory_report_look.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

SetupCard::SetupCard(const QString& objectName, const QString& icon, const QColor& color, QWidget* parent)
    : QFrame(parent),
      color_(color)
{
    setObjectName(objectName);
    setMinimumHeight(110);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Uses title_, hint_ and link_, which are created further down, so it must not run before they
    // exist. The same function serves the first painting and each later change of theme.
    const auto paint = [this](ThemeMode mode) {
        const OdooTheme::Colors& theme = OdooTheme::of(mode);
        // The object name in the selector matters: QLabel is itself a QFrame, so a plain QFrame
        // rule would give the labels inside a border too.
        setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(this->objectName(), theme.card.name(), theme.divider.name()));
        InventoryReportLook::paintText(title_, InventoryReportLook::readable(color_));
        InventoryReportLook::paintText(hint_, theme.secondaryText);
        InventoryReportLook::paintText(link_, InventoryReportLook::readable(color_));
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* badge = MaterialIcons::label(this, icon, 24, color);
    badge->setObjectName(QStringLiteral("setupBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    QColor tint = color;
    tint.setAlphaF(0.16);
    // The radius is half of the 44 pixel side, which makes the badge a circle. HexArgb keeps the
    // alpha of the tint; the default form of name() would drop it and paint the full colour.
    badge->setStyleSheet(
        QStringLiteral("QLabel#setupBadge { background: %1; border-radius: 22px; }").arg(tint.name(QColor::HexArgb)));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    title_ = InventoryReportLook::label(this, QStringLiteral("setupTitle"), 15, true);
    title_->setWordWrap(true);
    hint_ = InventoryReportLook::label(this, QStringLiteral("setupHint"), 12);
    hint_->setWordWrap(true);
    // Room for two lines and 2 pixels more: a line spacing of 15 gives 32. Longer hints are cut
    // off.
    hint_->setMaximumHeight(2 * hint_->fontMetrics().lineSpacing() + 2);
    column->addWidget(title_);
    column->addWidget(hint_);
    column->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    link_ = InventoryReportLook::label(this, QStringLiteral("setupLink"), 13, true);
    arrow_ = new QLabel(this);
    bottom->addWidget(link_);
    bottom->addWidget(arrow_);
    column->addLayout(bottom);
    row->addLayout(column, 1);
    paint(ThemeNotifier::instance().mode());
    paintArrow();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, paint);
}

void SetupCard::setTexts(const QString& title, const QString& hint, const QString& link)
{
    title_->setText(title);
    hint_->setText(hint);
    link_->setText(link);
}

void SetupCard::setTap(std::function<void()> tap)
{
    tap_ = std::move(tap);
    // Tests the member, because the parameter has just been moved from.
    setCursor(tap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SetupCard::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // A release outside the card does not count, so dragging off before letting go cancels the
    // click.
    if (tap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap_();
}

void SetupCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange) paintArrow();
    QFrame::changeEvent(event);
}

void SetupCard::paintArrow()
{
    // A pixmap is not mirrored with the layout, so the arrow that points forward is picked by
    // name.
    const QString name =
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward");
    arrow_->setPixmap(MaterialIcons::pixmap(name, 16, InventoryReportLook::readable(color_), devicePixelRatioF()));
}
