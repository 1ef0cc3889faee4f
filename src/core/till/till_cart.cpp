/*
 * Carries the cashier's cart actions to the current order held in the screen state. An edit checks
 * that there is an order, asks CartLines or CartLineEditor for a CartChange, shows its message and
 * passes the change to commit, which replaces the order and queues the save. A change without an
 * order alters nothing and must not reach commit, which dereferences it. The pending numpad input,
 * the mode and the selected line live in the state, so applyInput has to run before any of them is
 * changed.
 */
#include "core/till/till_cart.h"

#include "core/till/cart_lines.h"
#include "core/till/numpad_input.h"
#include "core/till/till_catalog.h"
#include "core/till/till_product.h"
#include "core/till/vaxel_pos_screen_state.h"

#include <QTimer>

using Kind = VaxelPOSScreenState::MessageKind;

TillCart::TillCart(VaxelPOSScreenState& state, UomConversionService& uoms, QObject* parent)
    : QObject(parent),
      state_(state),
      uoms_(uoms)
{}

CartLineEditor::ProductLookup TillCart::productLookup() const
{
    // Holds the state by reference and not this cart, so the lookup works as long as the state
    // lives. A line with a variant id is answered from the variant alone: an unknown variant gives
    // an empty object, not its product's entry.
    return [&state = state_](const PosOrderLine& line) {
        if (line.variantId) {
            const TillCatalog& catalog = state.catalog();
            const auto variant = catalog.findVariant(*line.variantId);
            return variant ? catalog.variantEntry(*variant) : Json::object();
        }
        const TillProduct* product = state.findProductData(line.productId);
        return product ? product->toMap() : Json::object();
    };
}

CartLineEditor::RightCheck TillCart::rightCheck() const
{
    return [&state = state_](const QString& key) { return state.hasRight(key); };
}

void TillCart::show(const CartMessage& message)
{
    Kind kind = Kind::plain;
    switch (message.tone) {
        case CartMessage::Tone::Plain:
            break;
        case CartMessage::Tone::Warning:
            kind = Kind::warning;
            break;
        case CartMessage::Tone::Error:
            kind = Kind::error;
            break;
        case CartMessage::Tone::Success:
            kind = Kind::success;
            break;
    }
    // A message with a duration of 0 or less is shown for 4000 ms.
    state_.tell(message.text, kind, message.durationMs > 0 ? message.durationMs : 4000);
}

// Needs a current order and a change that holds one.
void TillCart::commit(const CartChange& change, const QString& failurePrefix)
{
    const int index = state_.currentOrderIndex();
    // Copied before the replacement below, since this is what a failed save puts back.
    const PosOrder before = state_.currentOrder();
    state_.replaceOrder(index, *change.order);
    const std::optional<long long> orderId = before.id;
    state_.saveOrder(*change.order, [this, orderId, before, failurePrefix](const std::optional<QString>& error) {
        if (!error) return;
        const auto& orders = state_.orders();
        // The save answers later, when the order may stand at another index, so its tab is found
        // again by id. When no tab has that id, nothing is put back and only the error is shown.
        for (std::size_t i = 0; i < orders.size(); ++i) {
            if (orders[i].id == orderId) {
                state_.replaceOrder(static_cast<int>(i), before);
                break;
            }
        }
        state_.tell(failurePrefix + *error, Kind::error);
    });
}

void TillCart::addItemToCart(const Json& entry, std::optional<double> quantity)
{
    if (!state_.hasCurrentOrder()) {
        state_.tell(QString::fromLatin1(VaxelPOSScreenState::kNoActiveOrderForAdd));
        return;
    }
    const CartChange change = CartLines::addItem(state_.currentOrder(), entry, quantity);
    if (change.message) show(*change.message);
    if (!change.order) return;
    const std::size_t selected = change.selectedLine.value_or(0);
    // With 3 lines, selected 2 is the last one and the list scrolls; selected 0 leaves it where it
    // is.
    const bool last = selected + 1 == change.order->lines.size();
    commit(change, QStringLiteral("Error adding item: "));
    // Set after commit, because the index counts the lines of the changed order, which may be one
    // longer than before.
    state_.setSelectedLineIndex(static_cast<int>(selected));
    state_.setPendingInput(QString());
    if (!state_.searchQuery().isEmpty()) state_.searchTextChanged(QString());
    Q_EMIT state_.searchCleared();
    // Runs once control is back in the event loop, and not at all if the cart is destroyed first.
    // The selection is set again there, so it holds whatever ran in between.
    QTimer::singleShot(0, this, [this, selected, last] {
        Q_EMIT state_.focusSearchRequested();
        state_.setSelectedLineIndex(static_cast<int>(selected));
        if (last) Q_EMIT scrollToEndRequested();
    });
}

void TillCart::numberPressed(const QString& key)
{
    state_.setPendingInput(NumpadInput::pressed(state_.pendingInput(), key));
}

void TillCart::toggleSign() { state_.setPendingInput(NumpadInput::toggledSign(state_.pendingInput())); }

void TillCart::deleteLastDigit() { state_.setPendingInput(NumpadInput::withoutLastDigit(state_.pendingInput())); }

void TillCart::modeKey(const QString& mode)
{
    // The input belongs to the mode it was typed in. With 5 typed in quantity mode, the price key
    // first writes quantity 5 and then starts an empty price.
    if (!state_.pendingInput().isEmpty() && state_.selectedLineIndex()) applyInput();
    state_.setInputMode(mode);
    state_.setPendingInput(QString());
}

void TillCart::discountKey()
{
    if (state_.inputMode() == QLatin1String(NumpadInput::kDiscount))
        switchDiscountType();
    else
        state_.setInputMode(QString::fromLatin1(NumpadInput::kDiscount));
}

void TillCart::switchDiscountType() { state_.setDiscountType(NumpadInput::otherDiscountType(state_.discountType())); }

bool TillCart::applyInput()
{
    const auto selected = state_.selectedLineIndex();
    // A negative index is refused before the cast, which would turn -1 into a huge position.
    if (!selected || *selected < 0 || state_.pendingInput().isEmpty() || !state_.hasCurrentOrder()) return false;
    const CartChange change =
        CartLineEditor::applyInput(state_.currentOrder(), static_cast<std::size_t>(*selected), state_.pendingInput(),
                                   state_.inputMode(), state_.discountType(), rightCheck(), productLookup());
    if (change.message) show(*change.message);
    if (!change.order) return false;
    commit(change, QStringLiteral("Error updating item: "));
    state_.setPendingInput(QString());
    QTimer::singleShot(0, this, [this] { Q_EMIT state_.focusSearchRequested(); });
    return true;
}

void TillCart::selectItem(int index)
{
    // applyInput reads the selected index from the state, so it comes before the new selection. A
    // refused input is still emptied below and does not carry over to the tapped line.
    if (state_.selectedLineIndex() && !state_.pendingInput().isEmpty()) applyInput();
    state_.setSelectedLineIndex(index);
    state_.setPendingInput(QString());
}

void TillCart::changeQty(int index, double step)
{
    if (index < 0 || !state_.hasCurrentOrder()) return;
    const CartChange change =
        CartLineEditor::changeQty(state_.currentOrder(), static_cast<std::size_t>(index), step, productLookup());
    if (change.message) show(*change.message);
    if (!change.order) return;
    // The selection and the numpad input are left alone: these keys act on the line at index,
    // selected or not.
    commit(change, QStringLiteral("Error updating quantity: "));
    QTimer::singleShot(0, this, [this] { Q_EMIT state_.focusSearchRequested(); });
}

void TillCart::removeItem(int index)
{
    if (index < 0 || !state_.hasCurrentOrder()) return;
    const CartChange change = CartLineEditor::removeItem(state_.currentOrder(), static_cast<std::size_t>(index));
    if (change.order) commit(change, QStringLiteral("Error removing item: "));
}

std::optional<CartLineEditor::UnitChoices> TillCart::unitChoices(int index)
{
    if (index < 0 || !state_.hasCurrentOrder()) return std::nullopt;
    try {
        auto choices =
            CartLineEditor::unitChoices(state_.currentOrder(), static_cast<std::size_t>(index), productLookup(), uoms_);
        if (!choices) return std::nullopt;
        // A refusal is shown here and then turned into none, so the caller gets only choices it
        // can offer.
        if (choices->refusal) {
            show(*choices->refusal);
            return std::nullopt;
        }
        return choices;
    } catch (const std::exception&) {
        return std::nullopt;  // an unreadable unit table: no change, no message
    }
}

void TillCart::changeOrderLineUom(int index, const Json& entry, long long uomId)
{
    if (index < 0 || !state_.hasCurrentOrder()) return;
    const CartChange change =
        CartLineEditor::changeUom(state_.currentOrder(), static_cast<std::size_t>(index), entry, uomId, uoms_);
    // A refused unit shows its message and leaves the order unsaved; an accepted one is committed
    // before its message appears.
    if (!change.order) {
        if (change.message) show(*change.message);
        return;
    }
    commit(change, QStringLiteral("Error updating item: "));
    if (change.message) show(*change.message);
}
