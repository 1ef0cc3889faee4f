/*
 * Connects the customer and delivery hooks of a selling screen to one TillCustomer. The hooks and
 * the picker's connection share a single Actions object by shared_ptr, so it lasts until the last
 * of them is gone.
 */
#include "ui/till/till_customer_actions.h"

#include "core/cloud_seams/cloud_operations.h"
#include "core/partners/partner_store.h"
#include "core/till/till_customer.h"
#include "ui/till/cart_panel.h"
#include "ui/till/partner_selection_dialog.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace {

// What the actions of one screen share; it lives as long as the screen's hooks.
struct Actions {
    // The customer logic is built on the partner store, so partners must stay declared before
    // customer.
    explicit Actions(VaxelPOSScreenState& state) : partners(state.services().store), customer(state, partners) {}
    PartnerStore partners;
    TillCustomer customer;
};

}  // namespace

void TillCustomerActions::install(VaxelPOSScreen& screen, CloudOperations& cloud)
{
    auto actions = std::make_shared<Actions>(screen.state());
    VaxelPOSScreenState& state = screen.state();
    TillHooks& hooks = screen.hooks();
    QPointer<VaxelPOSScreen> shown(&screen);

    hooks.selectCustomer = [actions, shown, &state, &cloud] {
        if (!shown) return;
        std::optional<Partner> current;
        if (const auto& selected = state.selectedPartner()) current = TillCustomer::partnerOf(*selected);
        auto* dialog = new PartnerSelectionDialog(current, actions->partners, cloud, shown);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // finished is emitted on cancel as well as on accept, so choose is called with the
        // dialog's choice in both cases.
        QObject::connect(dialog, &QDialog::finished, shown,
                         [actions, dialog] { actions->customer.choose(dialog->choice()); });
        dialog->open();
    };
    hooks.clearCustomer = [actions] { actions->customer.clear(); };
    hooks.toggleDelivery = [actions, shown, &state] {
        actions->customer.toggleDelivery();
        // The flag is read after the toggle: only switching delivery on moves the focus, switching
        // it off leaves it where it was.
        if (!shown || !state.isDelivery() || !shown->cartPanel()) return;
        // The fee is typed next: its field takes the keys, its text selected.
        QLineEdit* fee = shown->cartPanel()->deliveryFeeField();
        fee->setFocus();
        fee->selectAll();
    };
    hooks.deliveryFeeEdited = [actions, &state] {
        actions->customer.deliveryFeeEdited();
        // The fee is stored first, then the search field is asked to take the keys again.
        Q_EMIT state.focusSearchRequested();
    };
}
