/*
 * Puts a TillCart behind a selling screen. The constructor fills the state's add-to-cart point and
 * the numpad and line hooks, so most keys and taps go straight to the cart. An added product first
 * becomes a Json entry; AddToCartRules::route then picks one way for it, which ends in
 * TillCart::addItemToCart unless the cashier cancels. The stock override and the time prompt hand
 * their answer back to the calling method, while the pickers are only opened there and answer
 * later through callbacks.
 */
#include "ui/till/till_cart_actions.h"

#include "core/cloud_seams/stock_cache.h"
#include "core/common/time.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/till/add_to_cart_rules.h"
#include "core/till/till_cart.h"
#include "core/till/till_entry.h"
#include "ui/till/cart_panel.h"
#include "ui/till/clock_ring_seam.h"
#include "ui/till/line_uom_dialog.h"
#include "ui/till/out_of_stock_dialog.h"
#include "ui/till/stock_override_seam.h"
#include "ui/till/uom_selection_dialog.h"
#include "ui/till/variant_selection_dialog.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>

using Route = AddToCartRules::Route;

// A unit service is created only when none is given, and uoms_ then refers to it. That needs
// ownUoms_ declared before uoms_ in the class, since members are built in that order. A given
// service is not owned and must outlive this object. The cart is a child of this object, which is
// a child of the screen, so both go with the screen.
TillCartActions::TillCartActions(VaxelPOSScreen& screen, UomConversionService* uoms)
    : QObject(&screen),
      screen_(screen),
      ownUoms_(uoms ? nullptr : std::make_unique<UomConversionService>(screen.state().services().store)),
      uoms_(uoms ? *uoms : *ownUoms_),
      cart_(new TillCart(screen.state(), uoms_, this))
{
    VaxelPOSScreenState& state = screen.state();
    state.setAddToCart([this](const TillProduct& product, const VaxelPOSScreenState::AddOptions& options) {
        addToCart(product, options);
    });
    TillHooks& hooks = screen.hooks();
    hooks.numpadKey = [this](const QString& key) {
        if (key == QLatin1String("+/-"))
            cart_->toggleSign();
        else
            cart_->numberPressed(key);
    };
    hooks.numpadMode = [this](const QString& mode) {
        if (mode == QLatin1String("discount"))
            cart_->discountKey();
        else
            cart_->modeKey(mode);
    };
    hooks.toggleDiscountType = [this] { cart_->switchDiscountType(); };
    hooks.numpadBackspace = [this] { cart_->deleteLastDigit(); };
    hooks.lineTapped = [this](int line) { cart_->selectItem(line); };
    hooks.lineStep = [this](int line, double step) { cart_->changeQty(line, step); };
    hooks.removeLine = [this](int line) { cart_->removeItem(line); };
    hooks.changeLineUnit = [this](int line) { changeLineUnit(line); };
    hooks.applyPendingInput = [this] { return cart_->applyInput(); };

    connect(cart_, &TillCart::scrollToEndRequested, this, [this] {
        // The panel is looked up when the 50 ms are over, not at the request, because it may be
        // missing by then. With this object as the timer's context, the call is dropped if the
        // object is destroyed first.
        QTimer::singleShot(50, this, [this] {
            if (CartPanel* panel = screen_.cartPanel()) panel->cartLines()->scrollToBottom();
        });
    });
}

// Defined here because the header only declares UomConversionService, and the unique_ptr needs the
// full type to delete it.
TillCartActions::~TillCartActions() = default;

void TillCartActions::attachToEveryScreen()
{
    // No pointer is kept: the constructor makes the screen the parent, which deletes the object.
    VaxelPOSScreen::addSetup([](VaxelPOSScreen& screen) { new TillCartActions(screen); });
}

void TillCartActions::addToCart(const TillProduct& product, const VaxelPOSScreenState::AddOptions& options)
{
    // A variant's barcode names the variant: its line, without the picker.
    Json entry = options.variant ? AddToCartRules::variantEntry(product, *options.variant) : product.toMap();
    // The chosen unit travels inside the entry, since addEntry has no parameter for it.
    if (options.selectedUomId) {
        entry["_selected_uom_id"] = *options.selectedUomId;
        entry["_selected_uom_name"] = options.selectedUomName;
    }
    addEntry(std::move(entry), options.quantity, options.fromScale, product.odooId);
}

// Works out the route from the entry, the scale mark, the clock setting and the stock. A sold-out
// product is asked about first and then routed a second time, so an approved one still passes
// through the time prompt or a picker if it needs one.
void TillCartActions::addEntry(Json entry, std::optional<double> quantity, bool fromScale,
                               std::optional<long long> odooId)
{
    VaxelPOSScreenState& state = screen_.state();
    const auto id = TillEntry::idOf(entry, "id");
    const StockAvailability availability = state.services().stock.availabilityFor(odooId, id);
    Route route = AddToCartRules::route(entry, fromScale, state.clockTimeEnabled(), availability);
    if (route == Route::StockOverride) {
        const QString name = TillEntry::textOf(entry, "name").value_or(QString());
        // A quantity the stock does not know is shown to the approver, and recorded, as 0.
        const double branchQuantity = state.services().stock.quantityFor(odooId, id).value_or(0);
        QPointer<VaxelPOSScreen> screen(&screen_);
        const auto approver = StockOverrideSeam::prompt(&screen_, name, branchQuantity);
        // The screen may be destroyed while the prompt is open. This object is its child and would
        // be gone too, so no member may be touched before this test.
        if (!screen) return;
        // Without an approver nothing is added; the cashier only gets the sold-out notice.
        if (!approver) {
            auto* dialog = new OutOfStockDialog(name, &screen_);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
            return;
        }
        // The approver, the branch quantity and the UTC time go into the entry, so they follow it
        // down whichever route comes next. The true in the second call tells the rules that the
        // override has been given.
        entry = AddToCartRules::withStockOverride(std::move(entry), *approver, branchQuantity, Clock::now().toUTC());
        route = AddToCartRules::route(entry, fromScale, state.clockTimeEnabled(), availability, true);
    }
    switch (route) {
        // Should the second routing still name the override, the product is added directly rather
        // than asked about again.
        case Route::StockOverride:
        case Route::Direct:
            cart_->addItemToCart(entry, quantity);
            break;
        case Route::TimedItem:
            handleClockTimeProduct(entry);
            break;
        case Route::SelectedUnit:
            cart_->addItemToCart(AddToCartRules::withSelectedUnitPrice(entry, uoms_), quantity);
            break;
        case Route::VariantPicker:
            showVariantSelectionDialog(entry);
            break;
        case Route::UnitPicker:
            showUomSelectionDialog(entry);
            break;
    }
}

// Adds a timed item once its time is chosen. The order is tested before the prompt, so the cashier
// does not choose a time that has nowhere to go.
void TillCartActions::handleClockTimeProduct(const Json& entry)
{
    VaxelPOSScreenState& state = screen_.state();
    if (!state.hasCurrentOrder()) {
        state.tell(QString::fromLatin1(VaxelPOSScreenState::kNoActiveOrderForAdd));
        return;
    }
    const auto name = TillEntry::textOf(entry, "name");
    QPointer<VaxelPOSScreen> screen(&screen_);
    const auto selection =
        ClockRingSeam::chooseTime(&screen_, state.currencySymbol(), name.value_or(QStringLiteral("Session")),
                                  TillEntry::numberOr(entry, "price", 0));
    // Either the prompt was cancelled or the screen went away during it; both end the add with no
    // line and no ring.
    if (!selection || !screen) return;
    cart_->addItemToCart(AddToCartRules::timedItemEntry(entry, *selection),
                         AddToCartRules::timedItemQuantity(*selection));
    // The ring follows the add and uses the same selection, so the line's quantity and the ring's
    // minutes come from one answer. A product without a name gives the ring an empty one, while
    // the prompt showed "Session".
    ClockRingSeam::setUpRing(&screen_, selection->totalMinutes, name.value_or(QString()), selection->persons,
                             state.clockWarningMinutes());
}

void TillCartActions::showVariantSelectionDialog(const Json& entry)
{
    std::vector<Json> variants;
    const auto list = entry.find("variants");
    // A missing list, or one that is not an array, leaves the picker empty instead of failing.
    if (list != entry.end() && list->is_array())
        for (const Json& v : *list) variants.push_back(v);
    auto* dialog = new VariantSelectionDialog(
        entry, std::move(variants), [this](const Json& variant) { cart_->addItemToCart(variant); },
        screen_.state().services().settings, &screen_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TillCartActions::showUomSelectionDialog(const Json& entry)
{
    std::optional<AddToCartRules::UnitOffer> offer;
    try {
        offer = AddToCartRules::unitOffer(entry, uoms_);
    } catch (const std::exception&) {
        offer.reset();  // an unreadable unit table: the product in its own unit
    }
    // With no offer there is nothing to choose, so the product is added as it stands.
    if (!offer) {
        cart_->addItemToCart(entry);
        return;
    }
    auto* dialog = new UomSelectionDialog(entry, offer->uomIds, offer->baseUomId, offer->basePrice, uoms_,
                                          screen_.state().services().currency, &screen_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is answered after this method has returned, so the entry and the offer are
    // captured as copies; the caller's entry no longer exists by then.
    connect(dialog, &QDialog::accepted, this, [this, dialog, entry, offer = *offer] {
        const auto& choice = dialog->choice();
        if (!choice) return;
        const long long uomId = (*choice)["uomId"].get<long long>();
        const double quantity = (*choice)["quantity"].get<double>();
        try {
            cart_->addItemToCart(AddToCartRules::withChosenUnit(entry, offer, uomId, uoms_), quantity);
        } catch (const std::exception&) {
            cart_->addItemToCart(entry, quantity);
        }
    });
    dialog->open();
}

void TillCartActions::changeLineUnit(int index)
{
    const auto choices = cart_->unitChoices(index);
    // No dialog opens when the cart gives no choices for this line.
    if (!choices) return;
    const PosOrderLine line = screen_.state().currentOrder().lines[static_cast<std::size_t>(index)];
    auto* dialog = new LineUomDialog(choices->units, line.uomId, &screen_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, index, entry = choices->entry, current = line.uomId] {
        const auto chosen = dialog->choice();
        // Accepting the unit the line had when the dialog opened changes nothing, so the line is
        // not rewritten.
        if (!chosen || chosen == current) return;
        cart_->changeOrderLineUom(index, entry, *chosen);
    });
    dialog->open();
}
