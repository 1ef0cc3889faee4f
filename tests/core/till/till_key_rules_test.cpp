/*
 * Checks how the till turns a key press into an action. A table of cases runs through one
 * parameterised test: each row gives a key, its modifiers and the state of the screen, and expects
 * the single action that TillKeyRules::decide gives back. Two plain tests cover the helpers that
 * move the selected line and edit the number being typed. The rules are static functions on plain
 * values, so no window, store or event loop is needed.
 */
#include "core/till/till_key_rules.h"

#include <gtest/gtest.h>

namespace {

using Action = TillKeyRules::Action;

// One row of the table. The name becomes the end of the test's name, so it must be unique and hold
// just letters, digits and underscores, or GoogleTest refuses it.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    TillKeyRules::Context context;
    Action action;
};

// The values go by position: the search field has the focus, the cart has lines, a line is
// selected. The two left out, an empty search field and a pending input, keep the defaults of
// Context; the rows for Enter in the search field spell them out.
constexpr TillKeyRules::Context kSearchFocused{true, true, true};
constexpr TillKeyRules::Context kLineSelected{false, true, true};
constexpr TillKeyRules::Context kLinesNoneSelected{false, true, false};
constexpr TillKeyRules::Context kEmptyCart{false, false, false};

class KeyPrecedence : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPrecedence, TakesTheFirstRuleThatFits)
{
    const auto& c = GetParam();
    EXPECT_EQ(TillKeyRules::decide(c.key, c.modifiers, c.context), c.action);
}

// F2 with Control falls through to the scanner, while F5 with Control still counts as F5. Enter in
// the search field applies the input just when the field is empty, an input is pending and a line
// is selected; missing one of the three leaves the key to the field.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyPrecedence,
    ::testing::Values(
        KeyCase{"f2_checkout", Qt::Key_F2, Qt::NoModifier, kSearchFocused, Action::Checkout},
        KeyCase{"ctrl_f2_not_checkout", Qt::Key_F2, Qt::ControlModifier, kEmptyCart, Action::Scanner},
        KeyCase{"f4_in_search", Qt::Key_F4, Qt::NoModifier, kSearchFocused, Action::SelectPartner},
        KeyCase{"ctrl_f5_is_f5", Qt::Key_F5, Qt::ControlModifier, kSearchFocused, Action::QuantityMode},
        KeyCase{"f6", Qt::Key_F6, Qt::NoModifier, kEmptyCart, Action::PriceMode},
        KeyCase{"f7", Qt::Key_F7, Qt::NoModifier, kEmptyCart, Action::DiscountMode},
        KeyCase{"f8", Qt::Key_F8, Qt::NoModifier, kLineSelected, Action::ToggleDelivery},
        KeyCase{"f9", Qt::Key_F9, Qt::NoModifier, kLineSelected, Action::NewOrder},
        KeyCase{"digit_in_search", Qt::Key_5, Qt::NoModifier, kSearchFocused, Action::FieldKey},
        KeyCase{"enter_in_empty_search_takes_pending", Qt::Key_Return, Qt::NoModifier,
                TillKeyRules::Context{true, true, true, true, true}, Action::ApplyInput},
        KeyCase{"keypad_enter_in_empty_search_takes_pending", Qt::Key_Enter, Qt::KeypadModifier,
                TillKeyRules::Context{true, true, true, true, true}, Action::ApplyInput},
        KeyCase{"enter_in_search_with_text", Qt::Key_Return, Qt::NoModifier,
                TillKeyRules::Context{true, true, true, false, true}, Action::FieldKey},
        KeyCase{"enter_in_empty_search_nothing_pending", Qt::Key_Return, Qt::NoModifier,
                TillKeyRules::Context{true, true, true, true, false}, Action::FieldKey},
        KeyCase{"enter_in_empty_search_no_line", Qt::Key_Return, Qt::NoModifier,
                TillKeyRules::Context{true, true, false, true, true}, Action::FieldKey},
        KeyCase{"arrow_in_search", Qt::Key_Down, Qt::NoModifier, kSearchFocused, Action::FieldKey},
        KeyCase{"arrow_up", Qt::Key_Up, Qt::NoModifier, kLinesNoneSelected, Action::LineUp},
        KeyCase{"arrow_down", Qt::Key_Down, Qt::NoModifier, kLineSelected, Action::LineDown},
        KeyCase{"arrow_empty_cart", Qt::Key_Down, Qt::NoModifier, kEmptyCart, Action::Scanner},
        KeyCase{"digit_selected", Qt::Key_7, Qt::NoModifier, kLineSelected, Action::AppendDigit},
        KeyCase{"keypad_digit_selected", Qt::Key_7, Qt::KeypadModifier, kLineSelected, Action::AppendDigit},
        KeyCase{"digit_not_selected", Qt::Key_7, Qt::NoModifier, kLinesNoneSelected, Action::Scanner},
        KeyCase{"period", Qt::Key_Period, Qt::NoModifier, kLineSelected, Action::AppendDecimal},
        KeyCase{"keypad_comma_decimal", Qt::Key_Comma, Qt::KeypadModifier, kLineSelected, Action::AppendDecimal},
        KeyCase{"backspace", Qt::Key_Backspace, Qt::NoModifier, kLineSelected, Action::Backspace},
        KeyCase{"enter_selected", Qt::Key_Return, Qt::NoModifier, kLineSelected, Action::ApplyInput},
        KeyCase{"keypad_enter_selected", Qt::Key_Enter, Qt::KeypadModifier, kLineSelected, Action::ApplyInput},
        KeyCase{"enter_not_selected", Qt::Key_Return, Qt::NoModifier, kLinesNoneSelected, Action::Scanner},
        KeyCase{"letter_selected", Qt::Key_A, Qt::NoModifier, kLineSelected, Action::Scanner}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TillKeyRules, SelectionStaysInsideTheCart)
{
    EXPECT_EQ(TillKeyRules::movedSelection(std::nullopt, 3, true), 0);
    EXPECT_EQ(TillKeyRules::movedSelection(std::nullopt, 3, false), 0);
    EXPECT_EQ(TillKeyRules::movedSelection(0, 3, true), 1);
    EXPECT_EQ(TillKeyRules::movedSelection(2, 3, true), 2);
    EXPECT_EQ(TillKeyRules::movedSelection(0, 3, false), 0);
    EXPECT_EQ(TillKeyRules::movedSelection(2, 3, false), 1);
}

TEST(TillKeyRules, PendingInputKeepsOnePoint)
{
    // The steps give "1", "1.", "1." again and "1.5": the second point is swallowed. Taking a
    // character from an empty text leaves it empty.
    QString pending = TillKeyRules::withDigit(QString(), 1);
    pending = TillKeyRules::withDecimalPoint(pending);
    pending = TillKeyRules::withDecimalPoint(pending);
    pending = TillKeyRules::withDigit(pending, 5);
    EXPECT_EQ(pending, QStringLiteral("1.5"));
    EXPECT_EQ(TillKeyRules::withoutLastCharacter(pending), QStringLiteral("1."));
    EXPECT_EQ(TillKeyRules::withoutLastCharacter(QString()), QString());
}

}  // namespace
