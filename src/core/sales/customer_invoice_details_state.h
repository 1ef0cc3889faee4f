#pragma once

#include "core/document_screens/document_payments_details.h"
#include "core/payments/payment_method.h"
#include "core/sales/customer_invoice.h"
#include "core/sales/customer_invoice_actions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class CustomerInvoiceService;
class PartnerStore;
struct InvoicePdfInput;

// What a customer invoice's details show and do, without the screen: the
// invoice and its payment data (see DocumentPaymentsDetails), the rules of
// its buttons, and its steps: Confirm and Cancel a draft, Register Payment
// on a confirmed invoice not paid, Unreconcile a settlement, the invoice's
// PDF, and the invoice read again after its form saved it. Every step runs
// off the UI thread; while one runs every button is disabled.
//
// Threads: the UI thread only.
class CustomerInvoiceDetailsState : public DocumentPaymentsDetails<CustomerInvoiceActions, CustomerInvoice> {
    Q_OBJECT
public:
    // Makes the invoice's PDF from what it is given and gives the file's
    // path; runs off the UI thread. Empty: the invoice has no PDF.
    using MakePdf = std::function<QString(const InvoicePdfInput&)>;

    struct Services {
        CustomerInvoiceActions& actions;
        CustomerInvoiceService& invoices;
        PartnerStore& partners;  // the customer the PDF names
        MakePdf makePdf;
    };

    CustomerInvoiceDetailsState(CustomerInvoice invoice, Services services, QObject* parent = nullptr);

    const CustomerInvoice& invoice() const { return document(); }
    bool isPaid() const { return invoice().paymentState == QLatin1String(CustomerInvoice::kPaid); }

    // The rules of the buttons; each is enabled while no step runs.
    bool offersEdit() const { return invoice().isDraft(); }
    bool offersConfirm() const { return invoice().isDraft(); }
    bool offersCancel() const { return invoice().isDraft(); }
    bool offersPayment() const { return invoice().isConfirmed() && !isPaid(); }
    bool offersPrint() const { return static_cast<bool>(services_.makePdf); }

    void confirm(Ended ended);
    void cancel(Ended ended);
    // The cashier a payment names: the one signed in (their e-mail), none
    // when nobody is or the e-mail is empty.
    static std::optional<QString> cashierOf(const std::optional<QString>& signedInEmail)
    {
        return signedInEmail && !signedInEmail->isEmpty() ? signedInEmail : std::nullopt;
    }

    // The cashier signed in, if any, is named on the payment.
    void registerPayment(const PaymentMethod& method, double amount, const std::optional<QString>& cashier,
                         Ended ended);
    // The PDF with the customer's record and the settlements: done gives the
    // file. Busy while it is made.
    void makePdf(Ended ended);
    // After the invoice form saved the invoice.
    void reload();

private:
    Services services_;
};
