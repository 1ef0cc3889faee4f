#pragma once

#include "core/partners/partner_store.h"
#include "core/till/vaxel_pos_screen_state.h"

#include <map>
#include <optional>

// The customer and the delivery flag of the till's current order. The order
// is the truth: a customer chosen or cleared on the screen is stored on the
// current order at once, and the customer the screen shows is always the
// one the current order carries (after a tab switch and after a re-read of
// the tabs too), so that the checkout hands over the customer of the stored
// order. The delivery switch and the fee are stored on the order likewise.
//
// It puts its partnerOf() into the state, which asks it whenever the current
// order changes.
//
// Threads: the UI thread, as the state.
class TillCustomer {
public:
    using SelectedPartner = VaxelPOSScreenState::SelectedPartner;

    TillCustomer(VaxelPOSScreenState& state, PartnerStore& partners);
    ~TillCustomer();
    TillCustomer(const TillCustomer&) = delete;
    TillCustomer& operator=(const TillCustomer&) = delete;

    // The partner of a choice: the partner itself, or the partner of a
    // partner with an address.
    static const Partner& partnerOf(const SelectedPartner& choice);

    // The customer to show for an order: the choice made for it on this
    // screen while it is still its customer (with the address chosen),
    // else its stored partner, else a partner of its stored id and name (its
    // row has gone); none when the order has no customer.
    std::optional<SelectedPartner> customerOf(const PosOrder& order);

    // The picker's answer: shown at once, stored on the current order (none
    // clears the order's customer), then the tabs are read again with the
    // same order current. A failure says "Error updating partner: " and the
    // error; nothing is undone.
    void choose(std::optional<SelectedPartner> choice);
    // The close mark of the customer chip: as choosing no customer.
    void clear() { choose(std::nullopt); }

    // The delivery switch (and F8): flips the flag; off empties the fee.
    // Stored on the current order when it has an id; a failed save shows
    // nothing and leaves the stored order as it was.
    void toggleDelivery();
    // The end of an entry in the fee field: the flag and fee are stored.
    void deliveryFeeEdited();

private:
    void saveDelivery();

    VaxelPOSScreenState& state_;
    PartnerStore& partners_;
    // The choice made on this screen for an order, by order id.
    std::map<long long, SelectedPartner> chosen_;
};
