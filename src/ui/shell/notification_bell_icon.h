#pragma once

#include <QAbstractButton>
#include <QColor>
#include <functional>

class NotificationService;
class VersionCheckService;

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

    // The centre downloads the update of an update notice through versions.
    NotificationBellIcon(NotificationService& service, VersionCheckService& versions, const QColor& color,
                         QWidget* parent = nullptr);

    // The badge's text, empty when no badge shows.
    QString badgeText() const;
    // "Notifications", or the unread count, in the language of the texts above
    // the bell (English when there are none).
    QString tooltip() const;

    void setColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void openCenter();

    NotificationService& service_;
    VersionCheckService& versions_;
    QColor color_;
};
