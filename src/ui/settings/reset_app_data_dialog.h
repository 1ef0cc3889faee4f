#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QPushButton;

// The two questions before the app data is reset. The first lists what goes
// and offers Continue; Continue opens the final confirmation over it, where
// the user types RESET and his password again. Cancel there goes back to the
// first question, whose Cancel (or any other way of closing it) ends the
// reset with nothing done.
class ResetAppDataDialog : public QDialog {
    Q_OBJECT
public:
    explicit ResetAppDataDialog(QWidget* parent);

    // Both questions, modally: the password typed in the final one when the
    // user confirmed, none otherwise.
    static std::optional<QString> ask(QWidget* parent);

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* continueButton() const { return continue_; }
    QString password() const { return password_; }

private:
    void openFinal();

    QPushButton* cancel_;
    QPushButton* continue_;
    QString password_;
};
