#pragma once

#include "core/shell/notification_message.h"

#include <QColor>
#include <QFrame>
#include <QWidget>

class QLabel;
class ElidedLabel;

// One notification in the notification centre: source mark, title (bold with
// a blue dot while unread), up to three lines of body, time and source label.
// A tap emits tapped(); dragging it from its end edge toward its start edge
// uncovers a red delete background, and a drag past 40% of its width emits
// swiped().
class NotificationCard : public QWidget {
    Q_OBJECT
public:
    explicit NotificationCard(const NotificationMessage& message, QWidget* parent = nullptr);

    const NotificationMessage& message() const { return message_; }
    // How far the card has been dragged (negative toward the left).
    int dragOffset() const { return offset_; }

    // The source's emoji, label (in the texts above `context`) and colour as
    // the card shows them.
    static QString sourceEmoji(MessageSource source);
    static QString sourceLabel(MessageSource source, const QObject* context);
    static QColor sourceColor(MessageSource source);
    // "MMM dd, yyyy • hh:mm a" in English.
    static QString formatTimestamp(const QDateTime& time);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void tapped(const QString& id);
    void swiped(const QString& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildContent();
    void setOffset(int offset);

    NotificationMessage message_;
    QWidget* background_;
    QLabel* deleteIcon_;
    QFrame* content_;
    int offset_ = 0;
    int pressX_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};
