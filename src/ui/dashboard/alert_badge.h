#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class AnalyticsService;
class QTimer;

// The bell of the cloud analytics dashboard's title bar: how many business
// alerts are active (the service's own count; "9+" from 10), asked off the
// UI thread once started and every 300 seconds while the badge lives. A
// click or Enter runs the tap action.
class AlertBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 300 * 1000;

    AlertBadge(AnalyticsService& analytics, std::function<void()> onTap, const QColor& color,
               QWidget* parent = nullptr);

    // The first poll, then the timer.
    void start();
    int count() const { return count_; }
    // What the circle holds: "" below 1, the number up to 9, else "9+".
    static QString countText(int count);
    bool isPolling() const { return polling_; }
    QTimer* timer() const { return timer_; }
    // One poll now (skipped while one runs).
    void poll();

    QSize sizeHint() const override;

Q_SIGNALS:
    void countChanged(int count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AnalyticsService& analytics_;
    std::function<void()> onTap_;
    QColor color_;
    int count_ = 0;
    bool polling_ = false;
    QTimer* timer_ = nullptr;
};
