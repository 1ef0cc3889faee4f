/*
 * Draws a bell button whose badge and tooltip follow the unread count of the notification service.
 * The count is not cached: a change signal leads to refresh(), which stores a new tooltip and asks
 * for a repaint, and painting reads the count again. A click builds the notification centre and
 * hands it to the registered pusher, else to the surrounding navigator, else shows it as a
 * separate window.
 */
#include "ui/shell/notification_bell_icon.h"

#include "core/l10n/app_localizations.h"
#include "core/shell/notification_service.h"
#include "core/shell/version_check_service.h"
#include "ui/shell/navigator.h"
#include "ui/shell/notification_center_screen.h"
#include "ui/widgets/line_icons.h"

#include <QEvent>
#include <QPainter>

namespace {

// One pusher shared by all bells; while it is empty, openCenter() looks for a navigator itself.
NotificationBellIcon::PagePusher& pagePusher()
{
    static NotificationBellIcon::PagePusher pusher;
    return pusher;
}

// The badge reaches this far beyond the icon on the top and on the right.
constexpr int kBadgeOverhang = 4;
// Both the badge's height and its least width, so a short count gives a circle.
constexpr int kBadgeMin = 18;
constexpr int kPadding = 8;

}  // namespace

void NotificationBellIcon::setPagePusher(PagePusher pusher) { pagePusher() = std::move(pusher); }

NotificationBellIcon::NotificationBellIcon(NotificationService& service, VersionCheckService& versions,
                                           const QColor& color, QWidget* parent)
    : QAbstractButton(parent),
      service_(service),
      versions_(versions),
      color_(color)
{
    setObjectName(QStringLiteral("notificationBell"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(&service_, &NotificationService::changed, this, &NotificationBellIcon::refresh);
    connect(this, &QAbstractButton::clicked, this, &NotificationBellIcon::openCenter);
    refresh();
}

void NotificationBellIcon::setColor(const QColor& color)
{
    color_ = color;
    update();
}

QString NotificationBellIcon::badgeText() const
{
    const int count = service_.unreadCount();
    if (count <= 0) return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString NotificationBellIcon::tooltip() const
{
    const int count = service_.unreadCount();
    const AppLocalizations* texts = &AppLocalizations::in(this);
    if (count <= 0) return texts->notifications();
    return texts->unreadNotifications(count);
}

void NotificationBellIcon::changeEvent(QEvent* event)
{
    // The tooltip is stored as finished text, so it has to be built again in the new language.
    if (event->type() == QEvent::LanguageChange) refresh();
    QAbstractButton::changeEvent(event);
}

void NotificationBellIcon::refresh()
{
    setToolTip(tooltip());
    update();
}

QSize NotificationBellIcon::sizeHint() const
{
    // 20 + 2 * 8 = 36 pixels a side, which leaves room for the hover circle and the overhanging
    // badge.
    const int side = kIconSize + 2 * kPadding;
    return QSize(side, side);
}

void NotificationBellIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF icon(QPointF((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0), QSizeF(kIconSize, kIconSize));
    // Focus alone shows the circle only when the window's focus was last moved by keyboard, so a
    // mouse click leaves no lasting mark. The radius is 20 * 0.9 = 18, which just fills the
    // 36-pixel button.
    if (underMouse() || (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))) {
        QColor hover = color_;
        hover.setAlpha(36);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawEllipse(icon.center(), kIconSize * 0.9, kIconSize * 0.9);
    }
    LineIcons::paint(painter, LineIcons::Kind::bell, icon, color_);

    const QString badge = badgeText();
    if (badge.isEmpty()) return;
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(10);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(badge);
    // Text 6 pixels wide would need 14 and gets the minimum of 18; text 20 pixels wide gets 28.
    const qreal w = std::max<qreal>(kBadgeMin, textWidth + 8);
    const qreal h = kBadgeMin;
    // The right edge is fixed and a longer count grows to the left. In a 36-pixel button the icon
    // ends at 28, so the badge ends at 32 and an 18-pixel one starts at 14.
    const qreal x = icon.right() + kBadgeOverhang - w;
    const QRectF badgeRect(x, icon.top() - kBadgeOverhang, w, h);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(0xE5, 0x39, 0x35));
    painter.drawRoundedRect(badgeRect, h / 2, h / 2);
    painter.setPen(Qt::white);
    painter.drawText(badgeRect, Qt::AlignCenter, badge);
}

void NotificationBellIcon::openCenter()
{
    // The capture refers to the service itself, not to the bell, so the page may outlive the bell
    // but not the service.
    auto* page = new NotificationCenterScreen(service_, [&versions = versions_] { return versions.downloadUpdate(); });
    // The page is created without a parent and so cannot inherit the bell's direction.
    page->setLayoutDirection(layoutDirection());
    if (pagePusher()) {
        pagePusher()(page);
        return;
    }
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(page);
        return;
    }
    // Without a navigation stack the centre opens as a window of its own.
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(720, 640);
    page->show();
}
