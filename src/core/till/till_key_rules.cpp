/*
 * Turns one key press into an action and edits the numpad's pending text, working only on its
 * arguments: the caller describes the screen in a Context and carries out the action returned.
 * Each return hides the tests below it, so moving a test changes which keys reach the numpad, the
 * cart or the scanner.
 */
#include "core/till/till_key_rules.h"

#include <algorithm>

TillKeyRules::Action TillKeyRules::decide(int key, Qt::KeyboardModifiers modifiers, const Context& context)
{
    switch (key) {
        case Qt::Key_F2:
            // Bound without modifiers; with them it is an ordinary key.
            if ((modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == Qt::NoModifier) return Action::Checkout;
            break;
        case Qt::Key_F4:
            return Action::SelectPartner;
        case Qt::Key_F5:
            return Action::QuantityMode;
        case Qt::Key_F6:
            return Action::PriceMode;
        case Qt::Key_F7:
            return Action::DiscountMode;
        case Qt::Key_F8:
            return Action::ToggleDelivery;
        case Qt::Key_F9:
            return Action::NewOrder;
        default:
            break;
    }
    if (context.textFieldFocused) {
        if (isEnter(key) && context.searchFieldEmpty && context.pendingInput && context.lineSelected)
            return Action::ApplyInput;
        return Action::FieldKey;
    }
    if (context.cartHasLines) {
        if (key == Qt::Key_Up) return Action::LineUp;
        if (key == Qt::Key_Down) return Action::LineDown;
    }
    if (context.lineSelected) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return Action::AppendDigit;
        // The keypad's comma counts as a decimal point; a comma from the main keys falls through
        // to the scanner.
        if (key == Qt::Key_Period || (key == Qt::Key_Comma && modifiers.testFlag(Qt::KeypadModifier)))
            return Action::AppendDecimal;
        if (key == Qt::Key_Backspace) return Action::Backspace;
        if (isEnter(key)) return Action::ApplyInput;
    }
    return Action::Scanner;
}

int TillKeyRules::movedSelection(std::optional<int> selected, int lineCount, bool down)
{
    // No selection, or an index past the cart's end, restarts at the first line. With 3 lines,
    // down from index 2 gives clamp(3, 0, 2), which stays at 2.
    if (!selected || *selected < 0 || *selected >= lineCount) return 0;
    return std::clamp(*selected + (down ? 1 : -1), 0, lineCount - 1);
}

QString TillKeyRules::withDigit(const QString& pending, int digit) { return pending + QString::number(digit); }

QString TillKeyRules::withDecimalPoint(const QString& pending)
{
    return pending.contains(u'.') ? pending : pending + u'.';
}

// On empty text this asks for left(-1), which Qt answers with the whole, still empty, string.
QString TillKeyRules::withoutLastCharacter(const QString& pending) { return pending.left(pending.size() - 1); }
