#pragma once

#include "core/shell/notification_message.h"

#include <QWidget>
#include <functional>
#include <optional>

class NotificationCard;
class NotificationService;
class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The notification centre: every notification, newest first, filtered by
// source, marked read, deleted one by one (swipe) or all at once, and the
// action of an optional-update notification. Rebuilt on each change of the
// service.
class NotificationCenterScreen : public QWidget {
    Q_OBJECT
public:
    // Opens the download of the last update check; true when it was handed over.
    using DownloadUpdate = std::function<bool()>;

    // Over the shared services.
    NotificationCenterScreen(NotificationService& service, DownloadUpdate downloadUpdate, QWidget* parent = nullptr);

    std::optional<MessageSource> filter() const { return filter_; }
    // The cards shown, in order.
    QList<NotificationCard*> cards() const;
    // The text of the empty view, or empty when cards are shown.
    QString emptyText() const;

    // Shown when the centre is a page of a navigator; pops it.
    QToolButton* backButton() const { return back_; }
    QToolButton* markAllReadButton() const { return markAllRead_; }
    QAction* deleteAllAction() const { return deleteAll_; }
    // The chips "All", "⚙️ System", "🌐 Network", "📢 Admin".
    QList<QPushButton*> chips() const { return chips_; }

    // Runs the pull-to-refresh: reloads the list from the store.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildBar();
    QWidget* buildChips();
    QWidget* buildEmptyPage();
    QWidget* buildList();
    void rebuild();
    void chooseChip(int index);
    void onTapped(const QString& id);
    void onSwiped(const QString& id);
    void onMarkAllRead();
    void onDeleteAll();
    void runAction(const NotificationMessage& message);
    void updateBackIcon();

    NotificationService& service_;
    DownloadUpdate downloadUpdate_;
    std::optional<MessageSource> filter_;

    QToolButton* back_;
    QToolButton* markAllRead_;
    QToolButton* overflow_;
    QAction* deleteAll_;
    QList<QPushButton*> chips_;
    QStackedWidget* pages_;
    QLabel* emptyLabel_;
    QScrollArea* scroll_;
    QWidget* listHost_;
    QVBoxLayout* list_;
};
