#pragma once

#include <QDialog>
#include <QString>

class BusyButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The frame of a dialog that sends an e-mail and password to the cloud: the
// title row, the text above the fields, the e-mail field (focused, left to
// right in either language), the hidden password, the error line, and two
// buttons, the second of which sends. While busy the buttons and fields are
// off and the sending button turns into a ring; the dialog cannot be closed
// then. Ending the busy state empties the password field: the password is
// not kept once it has been sent.
class CloudCredentialsDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    QLabel* errorLine() const { return error_; }
    bool isBusy() const { return busy_; }

public Q_SLOTS:
    void reject() override;

protected:
    struct Texts {
        QString icon;
        QString title;
        QString emailLabel;
        QString passwordLabel;
        QString otherButton;
        QString sendButton;
    };

    CloudCredentialsDialog(QWidget* parent, const Texts& texts);

    // The column to put the texts above the fields in (call before fields()).
    QVBoxLayout* column() const { return column_; }
    // Adds the fields, the error line and the buttons.
    void addFields();
    QPushButton* otherButton() const { return other_; }
    BusyButton* sendButton() const { return send_; }

    // The trimmed e-mail and the password as typed; false (with the given
    // error shown) when either is empty.
    bool readCredentials(QString& email, QString& password, const QString& missingError);
    void setBusy(bool busy);
    void showError(const QString& text);

    // Send pressed (or Enter in the password).
    virtual void send() = 0;

private:
    Texts texts_;
    QVBoxLayout* column_;
    QLineEdit* email_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* other_ = nullptr;
    BusyButton* send_ = nullptr;
    bool busy_ = false;
};
