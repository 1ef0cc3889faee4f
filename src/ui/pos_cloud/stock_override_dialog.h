#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class BusyButton;
class QLabel;
class QLineEdit;
class QPushButton;
class StockOverrideApproval;

// "Manager override": a manager authorises the sale of a product branch
// stock marks as sold out with his cloud e-mail and password. Gives the
// approver's e-mail, trimmed, once the cloud has verified him and he holds
// the right; Cancel gives none. Every refusal shows one message and the
// dialog stays for another try; after three, each try waits longer.
//
// The check runs off the UI thread; the dialog stays live, its buttons off
// and a ring in "Authorise". The password field is emptied once the answer
// is back. Its texts are English in both languages.
class StockOverrideDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kBothRequired = "Enter both email and password.";
    static constexpr const char* kNotEnrolled = "This branch is not enrolled.";
    static constexpr const char* kNotVerified = "Could not verify those credentials.";

    StockOverrideDialog(StockOverrideApproval& approval, const QString& productName, double branchQuantity,
                        QWidget* parent = nullptr);

    // Shows the dialog over parent until it closes; the approver's e-mail or none.
    static std::optional<QString> prompt(QWidget* parent, StockOverrideApproval& approval, const QString& productName,
                                         double branchQuantity);
    // "3" for a whole quantity, else two decimals ("2.50").
    static QString quantityText(double quantity);

    std::optional<QString> approver() const { return approver_; }
    QLabel* bodyLabel() const { return body_; }
    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    QLabel* errorLine() const { return error_; }
    QPushButton* cancelButton() const { return cancel_; }
    BusyButton* authoriseButton() const { return authorise_; }
    bool isBusy() const { return busy_; }

public Q_SLOTS:
    void reject() override;

private:
    void authorise();
    void setBusy(bool busy);

    StockOverrideApproval& approval_;
    QLabel* body_;
    QLineEdit* email_;
    QLineEdit* password_;
    QLabel* error_;
    QPushButton* cancel_;
    BusyButton* authorise_;
    bool busy_ = false;
    std::optional<QString> approver_;
};
