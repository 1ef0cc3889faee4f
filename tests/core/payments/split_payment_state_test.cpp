/*
 * Tests the rules for splitting an amount due over several payment methods, each of which can
 * carry one line. The tests work through a single state object: an amount is put in the field and
 * submitted against the selected method, and an accepted line takes that method off the list,
 * selects another if one is left and refills the field with what remains. Each step therefore
 * depends on the lines accepted before it, so the order of calls inside a test matters. A refused
 * line leaves the list of lines as it was. The table-driven tests build a fresh state per case,
 * and the later ones pass a currency scale to show that amounts are counted in whole currency
 * units, not in binary remainders.
 */
#include "core/payments/split_payment_state.h"

#include <gtest/gtest.h>

namespace {

using Refusal = SplitPaymentState::Refusal;

// The defaults describe a method open to anyone, so a test spells out only what differs. Every
// method built here is active; no test in this file covers an inactive one.
PaymentMethod method(long long id, const QString& name, const QString& type = "cash", bool requiresCustomer = false)
{
    PaymentMethod m;
    m.id = id;
    m.name = name;
    m.type = type;
    m.isActive = true;
    m.requiresCustomer = requiresCustomer;
    return m;
}

// The order matters: Cash is selected first, then Card, then Bank, and tests rely on that
// sequence. Three methods also mean at most three lines per split, since a method is used once.
const std::vector<PaymentMethod> kMethods{method(1, "Cash"), method(2, "Card", "card"), method(3, "Bank", "bank")};

// Keeps the order of the input, so comparing the result checks the order of the offered methods as
// well as which ones they are.
std::vector<QString> namesOf(const std::vector<PaymentMethod>& methods)
{
    std::vector<QString> out;
    for (const auto& m : methods) out.push_back(m.name);
    return out;
}

// Pays with whichever method is selected at that moment, so two calls in a row use two different
// methods when the first is accepted. After a refusal the next call tries the same method again.
Refusal add(SplitPaymentState& split, const QString& amount)
{
    split.setAmountText(amount);
    return split.addPaymentLine();
}

}  // namespace

TEST(SplitPaymentState, OpensOnTheFirstMethodWithTheAmountDue)
{
    const SplitPaymentState split(100, kMethods, false);
    EXPECT_EQ(split.selectedMethod()->name, "Cash");
    EXPECT_EQ(split.amountText(), "100.00");
    EXPECT_DOUBLE_EQ(split.remainingAmount(), 100);
    EXPECT_TRUE(split.canAddLine());
    EXPECT_FALSE(split.canComplete());

    // Without methods there is nothing to select, yet the field still shows the amount due. With
    // no scale passed, 42.5 is written with two decimals.
    const SplitPaymentState none(42.5, {}, false);
    EXPECT_FALSE(none.selectedMethod());
    EXPECT_EQ(none.amountText(), "42.50");
}

TEST(SplitPaymentState, LinesPayTheAmountDueInTheOrderTheyWereAdded)
{
    SplitPaymentState split(100, kMethods, false);
    ASSERT_EQ(add(split, "60"), Refusal::none);
    // The used method leaves the list and the next one is selected; the field holds what remains.
    EXPECT_EQ(namesOf(split.availablePaymentMethods()), (std::vector<QString>{"Card", "Bank"}));
    EXPECT_EQ(split.selectedMethod()->name, "Card");
    EXPECT_EQ(split.amountText(), "40.00");
    EXPECT_FALSE(split.isFullyPaid());

    // Submits the field as the state itself refilled it, without typing: the 40.00 left after 60
    // of 100 goes to Card and closes the split.
    ASSERT_EQ(split.addPaymentLine(), Refusal::none);
    EXPECT_TRUE(split.isFullyPaid());
    EXPECT_TRUE(split.canComplete());
    EXPECT_FALSE(split.canAddLine());
    EXPECT_EQ(split.amountText(), "");
    ASSERT_EQ(split.lines().size(), 2u);
    EXPECT_EQ(split.lines()[0], (PaymentLine{1, "Cash", 60}));
    EXPECT_EQ(split.lines()[1], (PaymentLine{2, "Card", 40}));
}

TEST(SplitPaymentState, TheChecksComeInTheirOrder)
{
    struct Case {
        const char* what;
        bool hasCustomer;
        std::vector<PaymentMethod> methods;
        const char* amount;
        Refusal expected;
    };
    const PaymentMethod account = method(4, "Customer Account", "customer_account", true);
    // Paired with the amount "abc" below, this method breaks two rules at once. The expected
    // customerRequired shows that the customer is checked before the amount.
    const PaymentMethod mustKnow = method(5, "Voucher", "other", true);
    // An account method that does not say it needs a customer still does.
    const PaymentMethod quietAccount = method(6, "On account", "customer_account", false);
    const Case cases[] = {
        {"no method at all", false, {}, "10", Refusal::methodRequired},
        {"a method that needs a customer, none", false, {mustKnow}, "abc", Refusal::customerRequired},
        {"the customer's account, none", false, {account}, "10", Refusal::customerRequired},
        {"the account without the flag, none", false, {quietAccount}, "10", Refusal::customerRequired},
        {"the account with a customer", true, {account}, "10", Refusal::none},
        {"zero", false, kMethods, "0", Refusal::invalidAmount},
        {"negative", false, kMethods, "-5", Refusal::invalidAmount},
        {"not a number", false, kMethods, "abc", Refusal::invalidAmount},
        {"empty", false, kMethods, "", Refusal::invalidAmount},
        {"above what remains", false, kMethods, "100.02", Refusal::exceedsRemaining},
        {"within a cent of what remains", false, kMethods, "100.01", Refusal::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new state per case keeps an accepted line from lowering what remains for the next one,
        // so each amount is measured against the full 100.
        SplitPaymentState split(100, c.methods, c.hasCustomer);
        EXPECT_EQ(add(split, c.amount), c.expected);
        EXPECT_EQ(split.lines().size(), c.expected == Refusal::none ? 1u : 0u);
    }
}

TEST(SplitPaymentState, AMethodIsUsedOnce)
{
    SplitPaymentState split(100, kMethods, false);
    ASSERT_EQ(add(split, "30"), Refusal::none);
    // Selecting a used method is not possible through the list...
    EXPECT_FALSE(split.selectMethod(1));
    // ...and with one method offered, nothing is left to select once it is used.
    SplitPaymentState single(100, {method(1, "Cash")}, false);
    ASSERT_EQ(add(single, "60"), Refusal::none);
    EXPECT_TRUE(single.availablePaymentMethods().empty());
    EXPECT_FALSE(single.selectedMethod());
    // The amount 40 is exactly what remains, so the refusal can only come from the lack of a
    // method.
    EXPECT_EQ(add(single, "40"), Refusal::methodRequired);
}

TEST(SplitPaymentState, WithALineOfSixtyFortyAndACentPassTwoCentsDoNot)
{
    SplitPaymentState split(100, kMethods, false);
    ASSERT_EQ(add(split, "60"), Refusal::none);
    // The refused line must not count: 40 still remains and Card is still selected, so the retry
    // with 40.01 is judged against the same remainder. Accepting it brings the paid sum to 100.01
    // and the remainder to about -0.01.
    EXPECT_EQ(add(split, "40.02"), Refusal::exceedsRemaining);
    EXPECT_DOUBLE_EQ(split.remainingAmount(), 40);
    EXPECT_EQ(add(split, "40.01"), Refusal::none);
    // Lines above the amount due within the tolerance still pay it.
    EXPECT_TRUE(split.isFullyPaid());
    EXPECT_LT(split.remainingAmount(), 0);
}

TEST(SplitPaymentState, RemovingALinePutsItsMethodAndAmountBack)
{
    SplitPaymentState split(100, {method(1, "Cash")}, false);
    ASSERT_EQ(add(split, "100"), Refusal::none);
    EXPECT_FALSE(split.selectedMethod());
    split.removePaymentLine(5);  // past the end: nothing
    EXPECT_EQ(split.lines().size(), 1u);
    split.removePaymentLine(0);
    EXPECT_TRUE(split.lines().empty());
    EXPECT_EQ(split.selectedMethod()->name, "Cash");
    EXPECT_EQ(split.amountText(), "100.00");

    SplitPaymentState two(100, kMethods, false);
    ASSERT_EQ(add(two, "25"), Refusal::none);
    ASSERT_EQ(add(two, "25"), Refusal::none);
    // The argument is a position among the lines, not a method id. Position 0 is the Cash line, so
    // Cash returns to its original place ahead of Bank, Card stays used, and the remainder rises
    // from 50 to 75.
    two.removePaymentLine(0);
    EXPECT_EQ(two.amountText(), "75.00");
    EXPECT_EQ(namesOf(two.availablePaymentMethods()), (std::vector<QString>{"Cash", "Bank"}));
    EXPECT_EQ(two.selectedMethod()->name, "Bank");  // kept: it is still available
}

TEST(SplitPaymentState, TheToleranceAndTheFieldFollowTheCurrencysDecimals)
{
    // One unit is 0.01 at two decimals, 0.001 at three and 1 at none. For 4.26 with 2 paid, 2.26
    // remains: 2.28 is two units over and refused, 2.255 is half a unit short and pays, 2.24 is
    // two units short and is accepted but leaves the split open.
    struct Case {
        int decimals;
        double total;
        const char* first;
        const char* remainder;  // as the field shows it after the first line
        const char* tooMuch;    // more than the remainder beyond one unit
        const char* last;       // within one unit of the remainder
        bool paid;              // whether the last line pays the amount due
    };
    const Case cases[] = {
        {2, 4.26, "2", "2.26", "2.28", "2.255", true},          {2, 4.26, "2", "2.26", "2.28", "2.24", false},
        {3, 4.257, "2", "2.257", "2.259", "2.2565", true},      {3, 4.257, "2", "2.257", "2.259", "2.255", false},
        {3, 10.005, "5.002", "5.003", "5.005", "5.0035", true}, {0, 1001, "500", "501", "503", "501", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.decimals << ", last " << c.last);
        SplitPaymentState split(c.total, kMethods, false, MoneyScale{c.decimals});
        EXPECT_EQ(split.tolerance(), MoneyScale{c.decimals}.unit());
        // Fatal on failure, because the remaining checks of the case assume this line was
        // accepted.
        ASSERT_EQ(add(split, c.first), Refusal::none);
        EXPECT_EQ(split.amountText(), QString::fromLatin1(c.remainder));
        EXPECT_EQ(add(split, c.tooMuch), Refusal::exceedsRemaining);
        ASSERT_EQ(add(split, c.last), Refusal::none);
        EXPECT_EQ(split.isFullyPaid(), c.paid);
    }
}

TEST(SplitPaymentState, WhatRemainsIsCountedInUnitsOfTheCurrency)
{
    struct Case {
        int decimals;
        double total;
        // No case may list more than three amounts, as each line uses up one entry of kMethods.
        std::vector<const char*> lines;  // each added in turn, all accepted
        bool paid;
        const char* field;  // the amount field after the last line
    };
    const Case cases[] = {
        // One unit short is not paid, though the lines' binary sum leaves a hair less.
        {2, 0.06, {"0.01", "0.04"}, false, "0.01"},
        {2, 0.31, {"0.1", "0.2"}, false, "0.01"},
        {3, 0.006, {"0.001", "0.004"}, false, "0.001"},
        // Exactly nothing left.
        {2, 0.7, {"0.1", "0.2", "0.4"}, true, ""},
        {3, 0.7, {"0.1", "0.2", "0.4"}, true, ""},
        {2, 1.0, {"0.7", "0.2", "0.1"}, true, ""},  // a hair above nothing in binary
        // A last line of what remains plus one unit pays, however the remainder falls in binary.
        {2, 0.3, {"0.1", "0.21"}, true, ""},
        {2, 0.7, {"0.1", "0.2", "0.41"}, true, ""},
        {3, 0.3, {"0.1", "0.201"}, true, ""},
        {3, 0.007, {"0.001", "0.007"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.decimals << " in " << c.lines.size() << " lines");
        SplitPaymentState split(c.total, kMethods, false, MoneyScale{c.decimals});
        for (const char* line : c.lines) ASSERT_EQ(add(split, line), Refusal::none) << line;
        EXPECT_EQ(split.isFullyPaid(), c.paid);
        EXPECT_EQ(split.canComplete(), c.paid);
        // In the paid cases with two lines Bank is still on offer, so it is the covered amount,
        // not a lack of methods, that stops further lines.
        EXPECT_EQ(split.canAddLine(), !c.paid);
        EXPECT_EQ(split.amountText(), QString::fromLatin1(c.field));
    }
}

TEST(SplitPaymentState, WhatIsPaidAndWhatRemainsAreAmountsOfTheScale)
{
    struct Case {
        int decimals;
        double total;
        std::vector<const char*> lines;
        double paid;       // exactly
        double remaining;  // exactly
    };
    // Added as reals, 0.7 + 0.2 is 0.8999999999999999 and leaves 0.10000000000000009 of 1.
    const Case cases[] = {
        {2, 1.0, {"0.7", "0.2"}, 0.9, 0.1},
        {2, 10.0, {"3.3", "3.3"}, 6.6, 3.4},
        {3, 1.0, {"0.7", "0.2"}, 0.9, 0.1},
        {3, 10.005, {"5.002", "0.001"}, 5.003, 5.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " at " << c.decimals);
        SplitPaymentState split(c.total, kMethods, false, MoneyScale{c.decimals});
        for (const char* line : c.lines) ASSERT_EQ(add(split, line), Refusal::none) << line;
        // Compared exactly on purpose: EXPECT_DOUBLE_EQ allows a few units in the last place and
        // would accept 0.8999999999999999 for 0.9. The result has to be the very double that the
        // decimal literal gives.
        EXPECT_EQ(split.totalPaid(), c.paid);
        EXPECT_EQ(split.remainingAmount(), c.remaining);
    }
}
