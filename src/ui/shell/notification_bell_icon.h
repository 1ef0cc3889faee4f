#pragma once

#include <QAbstractButton>
#include <QColor>
#include <functional>

class NotificationService;

// The bell of the top bars: an outlined bell in the given colour, a red badge
// with the unread count ("99+" above 99), and a tooltip with the count.
// Pressing it opens the notification centre as a new page.
class NotificationBellIcon : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 20;

    // Shows a page on the navigation stack; set by the window that holds one.
    using PagePusher = std::function<void(QWidget* page)>;
    static void setPagePusher(PagePusher pusher);

    explicit NotificationBellIcon(const QColor& color, QWidget* parent = nullptr);
    NotificationBellIcon(NotificationService& service, const QColor& color, QWidget* parent = nullptr);

    // The badge's text, empty when no badge shows.
    QString badgeText() const;
    // Texts of the tooltip for a count (English unless localised texts are at hand).
    static QString tooltipFor(int unreadCount);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void openCenter();

    NotificationService& service_;
    QColor color_;
};
