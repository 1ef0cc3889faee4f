#pragma once

#include "core/common/json.h"
#include "core/document_screens/document_payments_details.h"
#include "core/payments/payment_method.h"
#include "core/purchasing/purchase_order.h"
#include "core/purchasing/purchase_order_actions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PartnerStore;
class PurchaseOrderService;

// What the vendor bill's details show and do, without the screen: the bill
// and its payment data (see DocumentPaymentsDetails), the rules of the
// workflow's buttons, and its steps: Mark as Received (a draft), Pay (a
// received bill not paid), Cancel (refused while payments made from the
// bill are posted or drafts, and for a received bill), Unreconcile a
// settlement, the bill's PDF, and the bill read again after its form saved
// it. Every step runs off the UI thread; while one runs the buttons are
// disabled.
//
// Threads: the UI thread only.
class PurchaseOrderDetailsState : public DocumentPaymentsDetails<PurchaseOrderActions, PurchaseOrder> {
    Q_OBJECT
public:
    // Makes the bill's PDF from its line maps and its bill map and gives the
    // file's path; runs off the UI thread. Empty: there is no PDF to share.
    using MakePdf = std::function<QString(const Json& lines, const Json& bill)>;

    struct Services {
        PurchaseOrderActions& actions;
        PurchaseOrderService& bills;
        PartnerStore& partners;  // the supplier the PDF names
        MakePdf makePdf;
    };

    // Why Cancel is refused before the store is asked.
    struct CancelRefusal {
        enum class Why { postedPayments, draftPayments, received };
        Why why = Why::received;
        std::size_t count = 0;  // the payments that stop it
        double sum = 0.0;       // the posted ones' total
    };

    PurchaseOrderDetailsState(PurchaseOrder bill, Services services, QObject* parent = nullptr);

    const PurchaseOrder& bill() const { return document(); }
    bool isDraft() const;
    bool isReceived() const;
    bool isPaid() const;

    // The rules of the buttons.
    bool offersEdit() const { return isDraft(); }
    bool canReceive() const { return isDraft() && !isBusy(); }
    // A step runs on a draft: Mark as Received shows that it waits.
    bool receiveWaits() const { return isDraft() && isBusy(); }
    bool canPay() const { return isReceived() && !isPaid() && !isBusy(); }
    bool offersCancel() const;
    bool offersShare() const { return static_cast<bool>(services_.makePdf); }
    // The payment state is named once the bill is received.
    bool showsPaymentState() const { return isReceived(); }
    bool showsPaidRows() const { return bill().amountPaid > 0; }
    // What is still due, exact at the branch scale.
    double remaining() const { return bill().residualAt(MoneyScale::branch()).toReal(); }

    // Decided on the payments of the last load; the store decides again as it cancels.
    std::optional<CancelRefusal> cancelRefusal() const;

    void receive(Ended ended);
    // Reads the payment data again whether or not the store cancels.
    void cancel(Ended ended);
    void pay(const PaymentMethod& method, double amount, Ended ended);
    // The PDF, with the supplier's record when it can be read: done gives the file.
    void makePdf(Ended ended);
    // After the bill form saved the bill.
    void reload();

private:
    Services services_;
};
