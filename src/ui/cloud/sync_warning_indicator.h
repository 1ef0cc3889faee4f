#pragma once

#include <QColor>
#include <QWidget>

// The health of the cloud outboxes in a top bar, in the bar's colour and
// icon size. This till keeps no cloud outbox yet, so there is nothing to
// warn about and the indicator takes no room.
class SyncWarningIndicator : public QWidget {
    Q_OBJECT
public:
    SyncWarningIndicator(const QColor& color, int size, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    int iconSize() const { return size_; }

private:
    QColor color_;
    int size_;
};
