/*
 * Runs the steps of the invoice details screen by handing small callbacks to the shared base
 * class, which supplies the actions object and the invoice's id. Making the PDF is the one step
 * put together here: it copies what it needs on the UI thread, works on the copies elsewhere, and
 * reports back through the two closing callbacks.
 */
#include "core/sales/customer_invoice_details_state.h"

#include "core/common/pos_error.h"
#include "core/partners/partner_store.h"
#include "core/sales/customer_invoice_service.h"
#include "core/sales/invoice_pdf_input.h"

// The member pointer tells the base where the invoice sits inside the loaded Details. The base is
// initialised before services_, so services is still whole when its actions are read.
CustomerInvoiceDetailsState::CustomerInvoiceDetailsState(CustomerInvoice invoice, Services services, QObject* parent)
    : DocumentPaymentsDetails(std::move(invoice), services.actions, &CustomerInvoiceActions::Details::invoice, parent),
      services_(std::move(services))
{}

void CustomerInvoiceDetailsState::confirm(Ended ended)
{
    change([](CustomerInvoiceActions& actions, long long id) { return actions.confirm(id); }, std::move(ended));
}

void CustomerInvoiceDetailsState::cancel(Ended ended)
{
    change([](CustomerInvoiceActions& actions, long long id) { return actions.cancel(id); }, std::move(ended));
}

void CustomerInvoiceDetailsState::registerPayment(const PaymentMethod& method, double amount,
                                                  const std::optional<QString>& cashier, Ended ended)
{
    // Captured by value, because the arguments are references that may be gone by the time the
    // payment runs.
    pay([method, amount, cashier](CustomerInvoiceActions& actions,
                                  long long id) { return actions.registerPayment(id, method, amount, cashier); },
        std::move(ended));
}

void CustomerInvoiceDetailsState::makePdf(Ended ended)
{
    // When a step is running or no PDF maker is set, nothing starts and ended is not called.
    if (isBusy() || !services_.makePdf) return;
    setBusy(true);
    // The job works on these copies and pointers instead of on this object, whose state belongs to
    // the UI thread. The services pointed to must outlive the job.
    MakePdf make = services_.makePdf;
    PartnerStore* partners = &services_.partners;
    CustomerInvoiceActions* actions = &services_.actions;
    const CustomerInvoice shown = invoice();
    const auto reconciliations = details().reconciliations;
    run(
        [make, partners, actions, shown, reconciliations] {
            // Stays empty when the customer cannot be read; the PDF is then still made from the
            // invoice's own data.
            std::optional<Partner> customer;
            try {
                customer = partners->find(shown.partnerId);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("The invoice's customer could not be read: ") + PosError::messageOf(e));
            }
            return make(InvoicePdfInput::of(shown, customer, reconciliations,
                                            [actions](long long id) { return actions->paymentMethodName(id); }));
        },
        [this, ended](const QString& file) {
            // Cleared before ended is told, so that its handler can start the next step at once.
            setBusy(false);
            tell(ended, Outcome::done(file));
        },
        [this, ended](const QString& message) {
            setBusy(false);
            tell(ended, Outcome::failed(message));
        });
}

void CustomerInvoiceDetailsState::reload()
{
    CustomerInvoiceService* invoices = &services_.invoices;
    reloadWith([invoices](long long id) { return invoices->getInvoiceById(id); });
}
