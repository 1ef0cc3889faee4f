#include "ui/till/checkout_hand_off.h"

#include "core/checkout/sale_stock_updates.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/till/order_save_queue.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "ui/shell/payment_methods_hint.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QPointer>

namespace {

using L = AppLocalizations;
using Kind = VaxelPOSScreenState::MessageKind;

const Partner& partnerOf(const VaxelPOSScreenState::SelectedPartner& chosen)
{
    if (const auto* withAddress = std::get_if<PartnerWithAddress>(&chosen)) return withAddress->partner;
    return std::get<Partner>(chosen);
}

}  // namespace

CheckoutHandOff* CheckoutHandOff::attach(VaxelPOSScreen& screen, PaymentDialog::Services dialogServices,
                                         SaleStockUpdates& stock)
{
    auto* handOff = new CheckoutHandOff(screen, std::move(dialogServices), stock);
    screen.hooks().pay = [handOff] { handOff->showPaymentDialog(); };
    return handOff;
}

CheckoutHandOff::CheckoutHandOff(VaxelPOSScreen& screen, PaymentDialog::Services dialogServices,
                                 SaleStockUpdates& stock)
    : QObject(&screen),
      screen_(screen),
      state_(screen.state()),
      services_(std::move(dialogServices)),
      stock_(stock)
{
    // The paid order is saved behind every save of its draft queued before it.
    OrderSaveQueue& queue = state_.saveQueue();
    services_.runSave = [queue = QPointer<OrderSaveQueue>(&queue)](std::function<void()> work,
                                                                   PaymentDialog::Services::SaveDone done) {
        if (!queue) {
            done(QStringLiteral("The till has closed"));
            return;
        }
        queue->enqueue(std::move(work), std::move(done));
    };
    // The figures the moves gave what a sale sold replace the lowered ones:
    // the catalogue changes in those products alone.
    connect(&stock_, &SaleStockUpdates::recomputed, this, [this](const SoldStock::Figures& figures) {
        if (shown()) state_.applyStockFigures(figures);
    });
}

bool CheckoutHandOff::shown() const { return screen_.isVisible(); }

std::map<long long, double> CheckoutHandOff::soldQuantities(const std::vector<PosOrderLine>& lines)
{
    std::vector<PosOrderLine> products;
    for (const auto& line : lines) {
        if (line.variantId || !line.variantInfo.value_or(QString()).isEmpty()) continue;
        products.push_back(line);
    }
    return SoldStock::soldQuantities(products);
}

CheckoutSale CheckoutHandOff::saleOf(const VaxelPOSScreenState& state)
{
    CheckoutSale sale;
    const auto lines = state.currentCart();
    if (state.hasCurrentOrder()) sale.total = state.currentOrder().subtotalAt(MoneyScale::branch()).toReal();
    sale.cartItems = CheckoutSale::cartItemsOf(lines);
    if (const auto& chosen = state.selectedPartner()) {
        sale.customer = partnerOf(*chosen);
        if (const auto* withAddress = std::get_if<PartnerWithAddress>(&*chosen))
            sale.deliveryAddress = withAddress->address;
    }
    if (state.hasCurrentOrder()) {
        sale.currentOrder = state.currentOrder();
        sale.orderName = sale.currentOrder->name.isEmpty() ? QStringLiteral("N/A") : sale.currentOrder->name;
    }
    if (const auto& session = state.currentSession()) sale.userName = session->userName;
    sale.deliveryFee = state.deliveryFee();
    return sale;
}

void CheckoutHandOff::showPaymentDialog()
{
    if (dialog_ || state_.currentCart().empty()) return;
    // Digits typed for a selected line count before the cart is taken.
    if (!state_.pendingInput().isEmpty() && state_.selectedLineIndex() && screen_.hooks().applyPendingInput) {
        screen_.hooks().applyPendingInput();
    }

    if (state_.isDelivery()) {
        const auto& chosen = state_.selectedPartner();
        if (!chosen) {
            state_.tell(L::in(this).selectCustomerForDelivery(), Kind::warning, 3000);
            return;
        }
        if (partnerOf(*chosen).phone.value_or(QString()).isEmpty()) {
            state_.tell(L::in(this).customerPhoneRequired(), Kind::warning, 3000);
            return;
        }
        if (std::holds_alternative<Partner>(*chosen) && partnerOf(*chosen).address.value_or(QString()).isEmpty()) {
            state_.tell(L::in(this).customerAddressRequired(), Kind::warning, 3000);
            return;
        }
        if (state_.hasCurrentOrder()) handOverForDelivery();
        return;
    }

    const CheckoutSale sale = saleOf(state_);
    const std::map<long long, double> sold = soldQuantities(state_.currentCart());
    const std::optional<PosOrder> noted = sale.currentOrder;
    dialog_ = new PaymentDialog(sale, services_, &screen_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    PaymentDialog::NoMethodsHelp help{PaymentMethodsHint::text(&screen_), {}};
    if (PaymentMethodsHint::mayOpen(screen_.frame().users)) {
        help.open = [screen = QPointer<VaxelPOSScreen>(&screen_)] {
            if (screen) PaymentMethodsHint::open(screen, screen->frame());
        };
    }
    dialog_->setNoMethodsHelp(std::move(help));
    connect(dialog_, &QDialog::finished, this, [this, sold, noted](int result) {
        dialog_ = nullptr;
        if (result != QDialog::Accepted || !shown()) {
            Q_EMIT handOffEnded(false);
            return;
        }
        if (noted && noted->id) state_.dropOrder(*noted->id);
        resetView();
        state_.createNewOrder();
        // The lowered figures are written, then the sold products' quantities
        // are recomputed from their moves.
        const SoldStock::Lowered lowered = applySoldQuantitiesLocally(sold);
        if (noted && noted->id) stock_.afterSale(lowered, *noted->id);
        // Behind the new draft on the order queue, so that its message comes first.
        state_.saveQueue().enqueue([] {},
                                   [this, self = QPointer<CheckoutHandOff>(this)](const std::optional<QString>&) {
                                       if (!self || !shown()) return;
                                       state_.tell(L::in(this).paymentSuccess(), Kind::success, 1000);
                                   });
        Q_EMIT handOffEnded(true);
    });
    dialog_->open();
}

void CheckoutHandOff::handOverForDelivery()
{
    const auto& chosen = *state_.selectedPartner();
    PosOrder order = state_.currentOrder();
    if (const auto* withAddress = std::get_if<PartnerWithAddress>(&chosen)) {
        order.deliveryAddress = withAddress->address.fullAddress();
    } else {
        order.deliveryAddress = partnerOf(chosen).address;
    }
    order.forDelivery = true;
    order.deliveryFee = state_.deliveryFee();
    order.state = QStringLiteral("for_delivery");
    state_.saveOrder(order, [this, self = QPointer<CheckoutHandOff>(this), order](const std::optional<QString>& error) {
        if (!self) return;
        if (error) {
            state_.tell(L::in(this).tillErrorCreatingDeliveryOrder(*error), Kind::error);
            Q_EMIT handOffEnded(false);
            return;
        }
        state_.dropOrder(*order.id);
        if (state_.orders().empty()) {
            state_.createNewOrder();
        } else {
            state_.tapOrderTab(0);
        }
        resetView();
        state_.loadProducts(false);
        if (shown()) {
            state_.tell(L::in(this).tillOrderMarkedForDelivery(order.name), Kind::success);
        }
        Q_EMIT handOffEnded(true);
    });
}

void CheckoutHandOff::resetView()
{
    state_.setSelectedPartner(std::nullopt);
    state_.setDelivery(false);
    state_.setDeliveryFee(0);
    state_.setSelectedLineIndex(std::nullopt);
    state_.setPendingInput(QString());
}

SoldStock::Lowered CheckoutHandOff::applySoldQuantitiesLocally(const std::map<long long, double>& sold)
{
    SoldStock::Figures lowered;
    if (sold.empty() || !shown()) return lowered.products;
    for (const auto& [id, qty] : sold) {
        if (const TillProduct* product = state_.catalog().findById(id))
            lowered.products.emplace_back(id, product->qtyAvailable - qty);
    }
    state_.applyStockFigures(lowered);
    return lowered.products;
}
