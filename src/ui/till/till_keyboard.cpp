/*
 * Takes key presses for a selling screen through an event filter on the application. Each press is
 * described in a TillKeyRules::Context, and TillKeyRules::decide names an action, leaves the key
 * to the text field, or passes it on to the scan buffer. Actions run through the screen's state
 * and hooks. A completed code goes to processScannedBarcode, which adds the first match it finds.
 */
#include "ui/till/till_keyboard.h"

#include "core/common/log.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/till/till_catalog.h"
#include "core/till/till_key_rules.h"
#include "core/till/vaxel_pos_screen_state.h"
#include "ui/till/cart_panel.h"
#include "ui/till/product_panel.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using Action = TillKeyRules::Action;

TillKeyboard::TillKeyboard(VaxelPOSScreen& screen) : QObject(&screen), screen_(&screen)
{
    // A filter on the application sees the events of its other objects too, in whatever window, so
    // eventFilter has to narrow them down to this screen.
    qApp->installEventFilter(this);
}

TillKeyboard::~TillKeyboard()
{
    // qApp is null once the application object is gone, which can happen before the screen is
    // destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

bool TillKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !screen_ || !screen_->isVisible() || screen_->accessDenied()) {
        return false;
    }
    // A key goes to the focused widget and, when it leaves it, to its
    // parents: it is handled once, at its first stop inside the screen.
    QWidget* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // With a focus widget only that widget counts; without one, only the screen itself does.
    if (!target || (focus ? target != focus : target != screen_.data())) return false;
    // isAncestorOf is true only within one window, so keys typed into a dialog over the screen are
    // left to the dialog.
    if (target != screen_.data() && !screen_->isAncestorOf(target)) return false;
    return handleKey(*static_cast<QKeyEvent*>(event));
}

bool TillKeyboard::textFieldFocused() const
{
    if (!screen_ || !screen_->productPanel() || !screen_->cartPanel()) return false;
    return screen_->productPanel()->searchField()->hasFocus() || screen_->cartPanel()->deliveryFeeField()->hasFocus();
}

void TillKeyboard::leaveSearchField()
{
    if (!screen_ || !screen_->productPanel()) return;
    // The window's focus widget, not only the focus of the active window: a key may come before
    // the till's window is active again after a dialog (the variant picker left with Escape), and
    // the window would then give the focus back to the search field, which would take the digits.
    QLineEdit* search = screen_->productPanel()->searchField();
    if (search->hasFocus() || screen_->window()->focusWidget() == search) screen_->setFocus(Qt::OtherFocusReason);
}

// Returns true when the key is used up, so the focused widget does not get it, and false to let it
// through. An action whose hook is unset, or Checkout with an empty cart, still uses up its key.
bool TillKeyboard::handleKey(const QKeyEvent& event)
{
    if (!screen_) return false;
    VaxelPOSScreenState& state = screen_->state();
    TillHooks& hooks = screen_->hooks();
    const std::vector<PosOrderLine> cart = state.currentCart();
    TillKeyRules::Context context;
    context.textFieldFocused = textFieldFocused();
    context.cartHasLines = !cart.empty();
    context.lineSelected = state.selectedLineIndex().has_value();
    context.pendingInput = !state.pendingInput().isEmpty();
    if (screen_->productPanel()) {
        const QLineEdit* search = screen_->productPanel()->searchField();
        // True only while the search field has the focus; an empty field without the focus counts
        // as false.
        context.searchFieldEmpty = search->hasFocus() && search->text().isEmpty();
    }
    switch (TillKeyRules::decide(event.key(), event.modifiers(), context)) {
        case Action::Checkout:
            if (!cart.empty() && hooks.pay) hooks.pay();
            return true;
        case Action::SelectPartner:
            if (hooks.selectCustomer) hooks.selectCustomer();
            return true;
        case Action::QuantityMode:
            // The digits that follow belong to the selected line, so the search field must not
            // keep the focus.
            leaveSearchField();
            state.setInputMode(QStringLiteral("qty"));
            return true;
        case Action::PriceMode:
            leaveSearchField();
            state.setInputMode(QStringLiteral("price"));
            return true;
        case Action::DiscountMode:
            leaveSearchField();
            // The first press only enters discount mode. Further presses switch the type, from
            // percent to amount and back.
            if (state.inputMode() == QLatin1String("discount")) {
                state.setDiscountType(state.discountType() == QLatin1String("percent") ? QStringLiteral("amount")
                                                                                       : QStringLiteral("percent"));
            } else {
                state.setInputMode(QStringLiteral("discount"));
            }
            return true;
        case Action::ToggleDelivery:
            leaveSearchField();
            if (hooks.toggleDelivery) hooks.toggleDelivery();
            return true;
        case Action::NewOrder:
            state.createNewOrder();
            return true;
        case Action::FieldKey:
            return false;
        case Action::LineUp:
        case Action::LineDown:
            // Both arrows share this case, so the key itself gives the direction: true for down,
            // false for up.
            state.setSelectedLineIndex(TillKeyRules::movedSelection(
                state.selectedLineIndex(), static_cast<int>(cart.size()), event.key() == Qt::Key_Down));
            return true;
        case Action::AppendDigit:
            // Qt numbers the digit keys in a row, so Key_7 minus Key_0 gives 7.
            state.setPendingInput(TillKeyRules::withDigit(state.pendingInput(), event.key() - Qt::Key_0));
            return true;
        case Action::AppendDecimal:
            state.setPendingInput(TillKeyRules::withDecimalPoint(state.pendingInput()));
            return true;
        case Action::Backspace:
            state.setPendingInput(TillKeyRules::withoutLastCharacter(state.pendingInput()));
            return true;
        case Action::ApplyInput:
            if (hooks.applyPendingInput) hooks.applyPendingInput();
            return true;
        case Action::Scanner:
            break;
    }
    // Only keys that decide left to the scanner get here. The buffer is given the text, the Enter
    // mark and the time of each, and returns a code when one is complete. Enter is used up even
    // when no code came of it.
    const bool enter = TillKeyRules::isEnter(event.key());
    const QString text = event.text();
    if (const auto code = buffer_.take(text, enter, Clock::nowMs())) processScannedBarcode(*code);
    // Enter and the characters of a code are the scanner's; other keys go on.
    return enter || ScanBuffer::isCodeCharacter(text);
}

// Builds a new parser from the current settings on each call. Without a screen it has the default
// settings.
ScaleBarcodeParser TillKeyboard::scaleParser() const
{
    ScaleBarcodeParser::Settings settings;
    if (screen_) {
        const VaxelPOSScreenState& state = screen_->state();
        settings.enabled = state.scaleEnabled();
        settings.prefixes = state.scalePrefixes();
        settings.productCodeDigits = state.scaleProductCodeDigits();
        settings.weightDigits = state.scaleWeightDigits();
        settings.weightDivisor = state.scaleWeightDivisor();
    }
    return ScaleBarcodeParser(settings);
}

// Looks a code up in a fixed order: scale code, unit barcode, product barcode, default code,
// variant. The first match ends the search, so a code that fits two of them goes to the earlier
// one.
void TillKeyboard::processScannedBarcode(const QString& scanned)
{
    if (!screen_) return;
    VaxelPOSScreenState& state = screen_->state();
    const TillCatalog& catalog = state.catalog();
    // Lookups use the trimmed, lower-case code, while messages and the log show it as scanned.
    const QString code = scanned.toLower().trimmed();
    if (code.isEmpty()) return;

    if (code.size() == ScaleBarcodeParser::kCodeLength) {
        const auto reading = scaleParser().read(code);
        // A code of this length need not come from a scale. If it cannot be read as one, or names
        // no scale product, the search goes on below, so an ordinary barcode of the same length is
        // still found.
        if (const auto index = reading ? catalog.findByScaleCode(reading->productCode) : std::nullopt) {
            // The product is known but has no weight to sell by, so the scan ends with a message
            // and the other lookups are not tried.
            if (reading->zeroWeight) {
                Log::warn(QStringLiteral("Scale barcode without a weight: ") + scanned);
                state.tell(AppLocalizations::in(screen_).tillNoWeightInScaleBarcode(scanned),
                           VaxelPOSScreenState::MessageKind::error, 2000);
                return;
            }
            VaxelPOSScreenState::AddOptions options;
            options.quantity = reading->quantity;
            options.fromScale = true;
            Log::info(QStringLiteral("Scanned scale barcode ") + scanned);
            state.addToCart(catalog.at(*index), options);
            return;
        }
    }
    if (const auto unit = catalog.findByUnitBarcode(code)) {
        VaxelPOSScreenState::AddOptions options;
        // The unit goes along with the product, so addToCart gets the scanned unit as already
        // chosen.
        options.selectedUomId = unit->uomId;
        options.selectedUomName = unit->uomName;
        Log::info(QStringLiteral("Scanned unit barcode ") + scanned);
        state.addToCart(catalog.at(unit->index), options);
        return;
    }
    auto index = catalog.findByBarcode(code);
    // The default code is tried only when no product has this barcode.
    if (!index) index = catalog.findByDefaultCode(code);
    if (index) {
        Log::info(QStringLiteral("Scanned barcode ") + scanned);
        state.addToCart(catalog.at(*index));
        return;
    }
    // This call both looks for the variant and adds it, so true means nothing is left to do.
    if (state.addVariantByCode(code)) {
        Log::info(QStringLiteral("Scanned variant barcode ") + scanned);
        return;
    }
    Log::info(QStringLiteral("Product not found: ") + scanned);
    state.tellProductNotFound(scanned);
}
