#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// The cancellation of an order a delivery man has already taken: the warning
// of a late-cancellation fee and an optional reason. "Confirm Cancel" accepts.
class DeliveryCancelReasonDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeliveryCancelReasonDialog(QWidget* parent);

    QString reason() const;
    QPlainTextEdit* reasonField() const { return reason_; }
    QPushButton* confirmButton() const { return confirm_; }

private:
    QPlainTextEdit* reason_;
    QPushButton* confirm_;
};
