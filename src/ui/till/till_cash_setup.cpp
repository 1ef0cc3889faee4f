/*
 * Wires the shift's cash work into one selling screen. It creates the stores and the key handler
 * first, because the scale parser, the cash services and the actions menu all refer to them. The
 * menu reaches the current order only through the three functions in Till, which forward to the
 * screen's state.
 */
#include "ui/till/till_cash_setup.h"

#include "core/checkout/refundable_orders.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/partners/partner_store.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_service.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "core/users/signed_in_user.h"
#include "ui/shifts/cash_movement_dialog.h"
#include "ui/till/close_shift_flow.h"
#include "ui/till/till_actions_menu.h"
#include "ui/till/till_keyboard.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QMenu>

namespace {

// The stores one screen's cash work reads through, kept as long as the screen.
class TillCashParts : public QObject {
public:
    TillCashParts(VaxelPOSScreen& screen, SimpleDatabaseService& store, PosOrderService& orders)
        : QObject(&screen),
          partners(store),
          refundable(store, orders)
    {}

    PartnerStore partners;
    RefundableOrders refundable;
};

}  // namespace

void TillCashSetup::install(VaxelPOSScreen& screen, Services given)
{
    // A screen the user may not use gets no key handler and keeps the hooks it had.
    if (screen.accessDenied()) return;
    VaxelPOSScreenState& state = screen.state();
    const VaxelPOSScreenState::Services& services = state.services();
    auto* parts = new TillCashParts(screen, services.store, services.orders);
    auto* keyboard = new TillKeyboard(screen);

    // The search field's Enter reads scale barcodes the same way; a weight
    // of 0 is no scale sale there either.
    state.setScaleBarcodeParser(
        [keyboard, &state](const QString& code) -> std::optional<VaxelPOSScreenState::ScaleMatch> {
            // scaleParser builds its parser from the state's settings on each call, so a changed
            // scale setting applies to the next code.
            const auto reading = keyboard->scaleParser().read(code);
            if (!reading || reading->zeroWeight) return std::nullopt;
            const auto index = state.catalog().findByScaleCode(reading->productCode);
            // A code that reads well but names no product of the catalogue is no scale match
            // either.
            if (!index) return std::nullopt;
            return VaxelPOSScreenState::ScaleMatch{state.catalog().at(*index), reading->quantity};
        });

    // The values are matched by position, so their order must follow the order in
    // CashMovementDialog::Services.
    const CashMovementDialog::Services cash{given.movements,  given.categories, parts->partners, given.printer,
                                            given.printQueue, given.cashier,    given.signedIn,  services.currency};
    TillActionsMenu::Till till;
    // Hands out a copy of the draft, so lines added to it reach the stored order only through
    // saveOrder. The test comes first because currentOrder is asked for only when there is one.
    till.currentOrder = [&state]() -> std::optional<PosOrder> {
        if (!state.hasCurrentOrder()) return std::nullopt;
        return state.currentOrder();
    };
    till.saveOrder = [&state](const PosOrder& order, TillActionsMenu::Till::Saved done) {
        state.saveOrder(order, std::move(done));
    };
    till.reloadOrders = [&state] { state.loadSessionOrders(); };
    auto* actions = new TillActionsMenu(&screen, services.sessions, services.orders, parts->refundable, cash,
                                        screen.frame(), std::move(till));
    screen.hooks().fillActionsMenu = [actions](QMenu& menu) { actions->fillMenu(menu); };

    VaxelPOSScreen* self = &screen;
    // This runs long after install has returned, yet captures services by reference. It therefore
    // relies on state.services() giving an object that lives in the state, not a temporary copy.
    // Each Close starts a new flow.
    screen.hooks().closeSession = [self, &services] {
        auto* flow = new CloseShiftFlow(self, services.sessions, services.orders, self->frame(), services.currency);
        flow->start();
    };
}
