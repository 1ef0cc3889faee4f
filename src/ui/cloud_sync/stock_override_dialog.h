#pragma once

#include "ui/cloud_sync/cloud_credentials_dialog.h"

#include <QString>
#include <optional>

class BusyButton;
class QLabel;
class QPushButton;
class StockOverrideApproval;

// "Manager override": a manager authorises the sale of a product branch
// stock marks as sold out with his cloud e-mail and password. Gives the
// approver's e-mail, trimmed, once the cloud has verified him and he holds
// the right; Cancel gives none. Every refusal shows one message and the
// dialog stays for another try; after three, each try waits longer. The
// check runs off the UI thread.
class StockOverrideDialog : public CloudCredentialsDialog {
    Q_OBJECT
public:
    StockOverrideDialog(StockOverrideApproval& approval, const QString& productName, double branchQuantity,
                        QWidget* parent = nullptr);

    // Shows the dialog over parent until it closes; the approver's e-mail or none.
    static std::optional<QString> prompt(QWidget* parent, StockOverrideApproval& approval, const QString& productName,
                                         double branchQuantity);
    // "3" for a whole quantity, else two decimals ("2.50").
    static QString quantityText(double quantity);

    std::optional<QString> approver() const { return approver_; }
    QLabel* bodyLabel() const { return body_; }
    QPushButton* cancelButton() const { return otherButton(); }
    BusyButton* authoriseButton() const { return sendButton(); }

protected:
    void send() override;

private:
    StockOverrideApproval& approval_;
    QLabel* body_;
    std::optional<QString> approver_;
};
