/*
 * Keeps the partner, delivery flag and fee of the current order in step between the screen state,
 * the order's tab and the store. A choice of customer goes to the state and the tab first and is
 * then saved, while a delivery change reaches the tab only once its save has succeeded. Both paths
 * edit a copy of the current order and finish in callbacks.
 */
#include "core/till/till_customer.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"

TillCustomer::TillCustomer(VaxelPOSScreenState& state, PartnerStore& partners) : state_(state), partners_(partners)
{
    // The callback holds this object's address, so the destructor replaces it with an empty one;
    // the state must outlive this object.
    state_.setCustomerOfOrder([this](const PosOrder& order) { return customerOf(order); });
}

TillCustomer::~TillCustomer() { state_.setCustomerOfOrder({}); }

const Partner& TillCustomer::partnerOf(const SelectedPartner& choice)
{
    if (const auto* withAddress = std::get_if<PartnerWithAddress>(&choice)) return withAddress->partner;
    return std::get<Partner>(choice);
}

std::optional<TillCustomer::SelectedPartner> TillCustomer::customerOf(const PosOrder& order)
{
    if (!order.partnerId) return std::nullopt;
    if (order.id) {
        const auto it = chosen_.find(*order.id);
        // A remembered choice counts only while the ids agree: if partner 7 was chosen but the
        // order now carries 9, partner 9 is looked up instead.
        if (it != chosen_.end() && partnerOf(it->second).id == order.partnerId) return it->second;
    }
    try {
        if (auto stored = partners_.find(*order.partnerId)) return SelectedPartner(std::move(*stored));
    } catch (const std::exception& e) {
        // A failed read is only logged, and the order's own id and name then serve as for a
        // missing row.
        Log::warn(QStringLiteral("Could not read the customer of order ") + order.name + QStringLiteral(": ") +
                  PosError::displayOf(e));
    }
    return SelectedPartner(Partner(order.partnerId, order.partnerName.value_or(QString())));
}

void TillCustomer::choose(std::optional<SelectedPartner> choice)
{
    state_.setSelectedPartner(choice);
    Q_EMIT state_.focusSearchRequested();
    if (!state_.hasCurrentOrder()) return;

    PosOrder order = state_.currentOrder();
    if (choice) {
        const Partner& partner = partnerOf(*choice);
        order.partnerId = partner.id;
        order.partnerName = partner.name;
    } else {
        order.partnerId.reset();
        order.partnerName.reset();
    }
    if (order.id) {
        // Done before replaceOrder, because the state asks customerOf when the current order
        // changes and would otherwise get the earlier choice or lose the address.
        if (choice)
            chosen_.insert_or_assign(*order.id, *choice);
        else
            chosen_.erase(*order.id);
    }
    const auto failed = [this](const QString& error) {
        state_.tell(QStringLiteral("Error updating partner: ") + error, VaxelPOSScreenState::MessageKind::error);
    };
    state_.replaceOrder(-1, order);
    state_.saveOrder(order, [this, failed](const std::optional<QString>& error) {
        if (error) {
            failed(*error);
            return;
        }
        state_.loadSessionOrders([failed](const std::optional<QString>& readError) {
            if (readError) failed(*readError);
        });
    });
}

void TillCustomer::toggleDelivery()
{
    const bool on = !state_.isDelivery();
    state_.setDelivery(on);
    // Reset before saveDelivery, which reads the flag and fee back from the state.
    if (!on) state_.setDeliveryFee(0);
    saveDelivery();
}

void TillCustomer::deliveryFeeEdited() { saveDelivery(); }

void TillCustomer::saveDelivery()
{
    // Without an id the change stays in the screen state alone.
    if (!state_.hasCurrentOrder() || !state_.currentOrder().id) return;
    PosOrder order = state_.currentOrder();
    order.forDelivery = state_.isDelivery();
    order.deliveryFee = state_.isDelivery() ? state_.deliveryFee() : 0;
    const long long id = *order.id;
    state_.saveOrder(order, [this, order, id](const std::optional<QString>& error) {
        if (error) return;
        // The saved copy, in the tab that holds it still.
        for (std::size_t i = 0; i < state_.orders().size(); ++i) {
            // Tabs may have changed by the time the save ends, so the order is sought by id, and
            // only the two delivery fields are copied onto what the tab now holds.
            if (state_.orders()[i].id != id) continue;
            PosOrder shown = state_.orders()[i];
            shown.forDelivery = order.forDelivery;
            shown.deliveryFee = order.deliveryFee;
            state_.replaceOrder(static_cast<int>(i), shown);
            break;
        }
    });
}
