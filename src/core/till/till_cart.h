#pragma once

#include "core/common/json.h"
#include "core/till/cart_change.h"
#include "core/till/cart_line_editor.h"

#include <QObject>
#include <QString>
#include <optional>

class UomConversionService;
class VaxelPOSScreenState;

// The cart operations of the selling screen over its state: the one write
// of a product into the current draft (merged into its line or appended),
// the numpad's keys and the application of its number to the selected line,
// the plus, minus and remove keys of a line and the change of its unit.
//
// Every change is shown at once (the current tab's order is replaced) and
// then saved behind the order's earlier saves (the state's save queue), so
// saves of one order reach the store in the order they were made. When a
// save fails the tab gets back the order as it was before that change, with
// "Error adding item: ", "Error updating item: ", "Error updating quantity: "
// or "Error removing item: " and the error. A unit change is saved like
// every other change.
//
// Threads: the UI thread.
class TillCart : public QObject {
    Q_OBJECT

public:
    TillCart(VaxelPOSScreenState& state, UomConversionService& uoms, QObject* parent = nullptr);

    // Writes the entry into the current draft with the quantity (else the
    // entry's "quantity", else 1); the changed or appended line becomes the
    // selected one, the numpad's input and the search field are emptied.
    void addItemToCart(const Json& entry, std::optional<double> quantity = std::nullopt);

    // Numpad keys: a digit or "."; "+/-"; backspace.
    void numberPressed(const QString& key);
    void toggleSign();
    void deleteLastDigit();
    // The quantity and price keys: the pending input is applied in the
    // current mode first (when a line is selected); then the mode is the
    // key's and the input is emptied, whether the apply passed or not.
    void modeKey(const QString& mode);
    // The discount key (F7): in discount mode it switches between percent
    // and amount, in any other mode it enters discount mode. Its long press
    // switches the kind in any mode. The input stays.
    void discountKey();
    void switchDiscountType();

    // The pending input written into the selected line in the current mode;
    // true when the line changed. A refusal leaves the input as it is.
    bool applyInput();
    // A tap on a line: pending input goes to the line selected before, then
    // the tapped line is selected and the input emptied.
    void selectItem(int index);
    // The plus (+1) and minus (-1) keys of a line.
    void changeQty(int index, double step);
    void removeItem(int index);

    // The units the line at index may change to; the refusal is shown here.
    // None when there is nothing to choose.
    std::optional<CartLineEditor::UnitChoices> unitChoices(int index);
    // The line at index moved to the chosen unit (its choices from unitChoices).
    void changeOrderLineUom(int index, const Json& entry, long long uomId);

    // The catalogue entry of a product id (an empty object when none), and
    // the right check of the signed-in user, as the editor asks them.
    CartLineEditor::ProductLookup productLookup() const;
    CartLineEditor::RightCheck rightCheck() const;

Q_SIGNALS:
    // A line was appended, or the last line changed: the cart list scrolls to its end.
    void scrollToEndRequested();

private:
    void show(const CartMessage& message);
    // Shows the change of the current order and saves it; undone with the
    // prefix and the error when the save fails.
    void commit(const CartChange& change, const QString& failurePrefix);

    VaxelPOSScreenState& state_;
    UomConversionService& uoms_;
};
