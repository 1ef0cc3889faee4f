/*
 * Shows a bell with the number of active alerts and keeps that number fresh by polling. start()
 * polls once and then leaves it to the timer; poll() asks the service on a worker and stores the
 * result in count_, which paintEvent() turns into the icon and the circle. Repaint, tooltip and
 * countChanged follow only when the number differs from the last one. Clicks and keys go straight
 * to the tap action and do not touch the polling.
 */
#include "ui/dashboard/alert_badge.h"

#include "core/common/async_run.h"
#include "core/dashboard/analytics_service.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/material_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

constexpr int kBellSize = 24;
// Leaves (34 - 24) / 2 = 5 pixels around the bell, room for the count circle to overlap its
// corner.
constexpr int kBadgeBox = 34;

}  // namespace

AlertBadge::AlertBadge(AnalyticsService& analytics, std::function<void()> onTap, const QColor& color, QWidget* parent)
    : QWidget(parent),
      analytics_(analytics),
      onTap_(std::move(onTap)),
      color_(color),
      timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("alertBadge"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kBadgeBox, kBadgeBox);
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, &AlertBadge::poll);
}

void AlertBadge::start()
{
    // A second start() neither polls nor restarts the interval. The direct poll below is needed
    // because a QTimer first fires after a full interval.
    if (timer_->isActive()) return;
    poll();
    timer_->start();
}

QString AlertBadge::countText(int count)
{
    if (count < 1) return QString();
    return count > 9 ? QStringLiteral("9+") : QString::number(count);
}

void AlertBadge::poll()
{
    // Keeps a slow answer from overlapping the next tick. Both handlers must clear the flag, or
    // every later poll would be skipped.
    if (polling_) return;
    polling_ = true;
    AsyncRun::run(
        this, [&analytics = analytics_] { return analytics.listAlerts(); },
        [this](const std::optional<AlertListResponse>& alerts) {
            polling_ = false;
            // Clamped before the cast so that the long long fits an int: -5 becomes 0 and anything
            // above 1 << 30 becomes 1 << 30. No answer counts as 0, while a run that ends in an
            // error leaves the old count standing.
            const int count = alerts ? static_cast<int>(std::clamp<long long>(alerts->totalActive, 0, 1 << 30)) : 0;
            if (count == count_) return;
            count_ = count;
            // The tooltip has the full number, such as 12, where the circle says "9+".
            setToolTip(count_ > 0 ? QString::number(count_) : QString());
            update();
            Q_EMIT countChanged(count_);
        },
        [this](const QString&) { polling_ = false; });
}

QSize AlertBadge::sizeHint() const { return {kBadgeBox, kBadgeBox}; }

void AlertBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString bell = count_ >= 1 ? QStringLiteral("notifications_active") : QStringLiteral("notifications");
    const QPixmap icon = MaterialIcons::pixmap(bell, kBellSize, color_, devicePixelRatioF());
    const QRect iconBox((width() - kBellSize) / 2, (height() - kBellSize) / 2, kBellSize, kBellSize);
    painter.drawPixmap(iconBox, icon);
    if (hasFocus()) {
        painter.setPen(QPen(color_, 1, Qt::DotLine));
        painter.drawRoundedRect(rect().adjusted(1, 1, -2, -2), 4, 4);
    }
    const QString text = countText(count_);
    if (text.isEmpty()) return;
    // The circle sits at the top of the bell's end side.
    const int diameter = text.size() > 1 ? 18 : 16;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Painter coordinates are not mirrored for right-to-left, so the side is chosen by hand. Left
    // to right, "9+" starts at 34 - 18 = 16 and a single digit at 34 - 16 = 18.
    const int x = rtl ? 0 : width() - diameter;
    const QRect circle(x, 0, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD3, 0x2F, 0x2F));
    painter.drawEllipse(circle);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // "9+" keeps its order inside a right-to-left bar.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(circle, Qt::AlignCenter, BidiText::leftToRight(text));
}

void AlertBadge::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the badge before release does nothing. The onTap_ test matters
    // because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    QWidget::mouseReleaseEvent(event);
}

void AlertBadge::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (onTap_) onTap_();
        // These keys count as handled even without a tap action, so they do not travel on to the
        // parent.
        return;
    }
    QWidget::keyPressEvent(event);
}
