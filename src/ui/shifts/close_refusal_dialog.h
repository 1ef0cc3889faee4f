#pragma once

#include <QDialog>

class QColor;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What every refusal of a shift's close looks like: an icon and "Cannot
// Close Session", the message, the lines that say what to do, and "Cancel"
// with the refusal's own actions after it.
class CloseRefusalDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* message() const { return message_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    CloseRefusalDialog(const QString& objectName, const QString& icon, const QColor& iconColor, const QString& message,
                       QWidget* parent);

    // A line under the message (and the lines added before); `small` makes
    // it a grey footnote.
    QLabel* addLine(const QString& text, bool small = false);
    // A blue action after Cancel.
    QPushButton* addAction(const QString& text, const QString& objectName);

private:
    QLabel* message_;
    QPushButton* cancel_;
    QVBoxLayout* lines_;
    QHBoxLayout* buttons_;
};
