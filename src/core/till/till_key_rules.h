#pragma once

#include <QString>
#include <Qt>
#include <optional>

// What a key pressed on the selling screen does, decided in one fixed order:
// the function keys first (whichever field has the focus), then nothing more
// while a text field of the screen has the focus (but Enter in the empty
// search field writes a pending number into the selected line: the numpad's
// keys leave the focus where it was), then the cart's arrow keys,
// then the numpad keys of the selected line, and every other key goes to the
// scanner. Keys are compared by their logical key alone: modifiers make no
// difference (F2, checkout, is the one key bound without modifiers).
//
// Threads: any; no state.
class TillKeyRules {
public:
    enum class Action {
        Checkout,        // F2 without modifiers
        SelectPartner,   // F4
        QuantityMode,    // F5
        PriceMode,       // F6
        DiscountMode,    // F7: discount mode, or switches percent/amount when in it
        ToggleDelivery,  // F8
        NewOrder,        // F9
        FieldKey,        // the focused text field takes the key
        LineUp,
        LineDown,
        AppendDigit,
        AppendDecimal,
        Backspace,
        ApplyInput,
        Scanner,  // the scanner step
    };

    struct Context {
        // The search field or the delivery fee field has the focus.
        bool textFieldFocused = false;
        bool cartHasLines = false;
        bool lineSelected = false;
        // The search field has the focus and holds no text.
        bool searchFieldEmpty = false;
        // The numpad holds a number not yet written into the line.
        bool pendingInput = false;
    };

    static Action decide(int key, Qt::KeyboardModifiers modifiers, const Context& context);

    static bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

    // The selection after an arrow key over lineCount lines (at least one):
    // none becomes the first line, else one up or down, kept inside the cart.
    static int movedSelection(std::optional<int> selected, int lineCount, bool down);
    // The pending numpad input after a digit or the decimal point (kept to
    // one point) or a backspace.
    static QString withDigit(const QString& pending, int digit);
    static QString withDecimalPoint(const QString& pending);
    static QString withoutLastCharacter(const QString& pending);
};
