/*
 * Decides which steps the bill's details offer and starts them on a worker through
 * PurchaseOrderActions. The tests here use the bill and payments last loaded, so they spare the
 * user a pointless call, while the actions decide again on stored data. Work handed to the worker
 * captures copies or pointers to services, not this object.
 */
#include "core/purchasing/purchase_order_details_state.h"

#include "core/common/pos_error.h"
#include "core/partners/partner_store.h"
#include "core/purchasing/purchase_order_pdf_input.h"
#include "core/purchasing/purchase_order_service.h"

// The base is built before services_, so it reads services.actions before the struct is moved
// from. The member pointer tells it where the bill sits in the loaded details.
PurchaseOrderDetailsState::PurchaseOrderDetailsState(PurchaseOrder bill, Services services, QObject* parent)
    : DocumentPaymentsDetails(std::move(bill), services.actions, &PurchaseOrderActions::Details::bill, parent),
      services_(std::move(services))
{}

bool PurchaseOrderDetailsState::isDraft() const { return bill().state == QLatin1String(PurchaseOrder::kDraft); }

bool PurchaseOrderDetailsState::isReceived() const { return bill().state == QLatin1String(PurchaseOrder::kReceived); }

bool PurchaseOrderDetailsState::isPaid() const { return bill().paymentState == QLatin1String(PurchaseOrder::kPaid); }

// Also true for a received, unpaid bill, for which cancelRefusal() then gives the reason.
bool PurchaseOrderDetailsState::offersCancel() const
{
    return bill().state != QLatin1String(PurchaseOrder::kCancel) && !isPaid();
}

// Follows the order of PurchaseOrderActions::cancel: posted payments, drafts, then the state. The
// default CancelRefusal means received. A cancelled bill without such payments gets no refusal
// here; the action itself refuses it.
std::optional<PurchaseOrderDetailsState::CancelRefusal> PurchaseOrderDetailsState::cancelRefusal() const
{
    const PurchaseOrderActions::CancelStop stop = PurchaseOrderActions::cancelStop(details().payments);
    if (stop.posted > 0) return CancelRefusal{CancelRefusal::Why::postedPayments, stop.posted, stop.postedSum};
    if (stop.drafts > 0) return CancelRefusal{CancelRefusal::Why::draftPayments, stop.drafts, 0.0};
    if (!isDraft() && bill().state != QLatin1String(PurchaseOrder::kCancel)) return CancelRefusal{};
    return std::nullopt;
}

void PurchaseOrderDetailsState::receive(Ended ended)
{
    // Returns without calling ended when the bill is no draft.
    if (!isDraft()) return;
    change([](PurchaseOrderActions& actions, long long id) { return actions.receive(id); }, std::move(ended));
}

void PurchaseOrderDetailsState::cancel(Ended ended)
{
    change([](PurchaseOrderActions& actions, long long id) { return actions.cancel(id); }, std::move(ended), true);
}

void PurchaseOrderDetailsState::pay(const PaymentMethod& method, double amount, Ended ended)
{
    DocumentPaymentsDetails::pay(
        [method, amount](PurchaseOrderActions& actions, long long id) { return actions.pay(id, method, amount); },
        std::move(ended));
}

void PurchaseOrderDetailsState::makePdf(Ended ended)
{
    if (!services_.makePdf) return;
    MakePdf make = services_.makePdf;
    PartnerStore* partners = &services_.partners;
    const PurchaseOrder shown = bill();
    run(
        [make, partners, shown] {
            std::optional<Partner> supplier;
            // A supplier that cannot be read is logged and left out; the PDF is still made from
            // the bill.
            try {
                supplier = partners->find(shown.partnerId);
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("The bill's supplier could not be read: ") + PosError::messageOf(e));
            }
            const PurchaseOrderPdfInput in = PurchaseOrderPdfInput::of(shown, supplier);
            return make(in.lines, in.bill);
        },
        [ended](const QString& file) { tell(ended, Outcome::done(file)); },
        [ended](const QString& message) { tell(ended, Outcome::failed(message)); });
}

void PurchaseOrderDetailsState::reload()
{
    PurchaseOrderService* bills = &services_.bills;
    reloadWith([bills](long long id) { return bills->getOrderById(id); });
}
