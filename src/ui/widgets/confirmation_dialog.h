#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

// A yes/no question: a title, a text and two buttons. The confirming button
// is red when the action destroys something.
class ConfirmationDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmationDialog(QWidget* parent, const QString& title, const QString& text, const QString& cancelText,
                       const QString& confirmText, bool destructive);

    // Shows the dialog modally; true when the user confirmed.
    static bool ask(QWidget* parent, const QString& title, const QString& text, const QString& cancelText,
                    const QString& confirmText, bool destructive = true);

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    QPushButton* cancel_;
    QPushButton* confirm_;
};
