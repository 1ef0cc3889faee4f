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
    // The snack bar shown over host's window, if any.
    static SnackBar* current(QWidget* host);

    QString text() const;
    QString actionText() const;
    // Presses the action (as the button does).
    void triggerAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, const QString& actionText, std::function<void()> action,
             const QColor& background);
    static SnackBar* present(QWidget* host, const QString& text, const QString& actionText,
                             std::function<void()> action, const QColor& background, int durationMs);
    void place();

    QLabel* label_;
    QPushButton* button_;
    std::function<void()> action_;
};
