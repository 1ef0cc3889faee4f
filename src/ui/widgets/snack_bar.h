#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

// A short message at the bottom of a window, with an optional action. It
// closes itself after a few seconds; a new one replaces the one shown.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows the message over host's window; the action, when given, runs once
    // when its button is pressed.
    static SnackBar* showMessage(QWidget* host, const QString& text, const QString& actionText = {},
                                 std::function<void()> action = {});
    // A message on a background of its own (red for a failure, green for a
    // success), shown for durationMs.
    static SnackBar* showColored(QWidget* host, const QString& text, const QColor& background,
                                 int durationMs = kDurationMs);
    // A message with a white action on a background of its own. It stays
    // until the action is taken, the message is clicked, or another message
    // takes its place.
    static SnackBar* showColoredUntilDismissed(QWidget* host, const QString& text, const QColor& background,
                                               const QString& actionText, std::function<void()> action);
    // The snack bar shown over host's window, if any.
    static SnackBar* current(QWidget* host);

    QString text() const;
    QString actionText() const;
    // Presses the action (as the button does).
    void triggerAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, const QString& actionText, std::function<void()> action,
             const QColor& background, const QColor& actionColor);
    // A durationMs of 0 keeps the message until it is dismissed.
    static SnackBar* present(QWidget* host, const QString& text, const QString& actionText,
                             std::function<void()> action, const QColor& background, int durationMs,
                             const QColor& actionColor = QColor(0xFF90CAF9));
    void dismiss();
    void place();

    QLabel* label_;
    QPushButton* button_;
    std::function<void()> action_;
    bool untilDismissed_ = false;
};
