/*
 * Exercises the split dialog on its own, built directly from an amount due and a list of methods,
 * with no stored order behind it. Each added line uses up its method and lowers what remains, and
 * the dialog can be completed only when nothing remains. The tests follow that state through the
 * labels, the method box and the buttons, and read the outcome from paymentLines.
 */
#include "ui/checkout/split_payment_dialog.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/screenshots.h"
#include "support/test_graph.h"
#include "ui/checkout/checkout_look.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds an active method. The defaults describe plain cash that needs no customer, so a test
// names only what differs.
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

class SplitPaymentDialogTest : public ::testing::Test {
protected:
    // The checks compare English texts, so the locale is fixed. Members are built in the order
    // they are declared, which puts this scope in place before the graph and keeps it until the
    // graph is gone.
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    TestGraph<SettingsServices> graph;
    // Refers into the graph, so it has to be declared after it.
    CurrencyFormat& currency = graph.currencyFormat;
    // The order matters: the box starts on the first entry, and the refusal test picks the
    // customer's account by its position, 2.
    const std::vector<PaymentMethod> methods{method(1, "Cash"), method(2, "Card", "card"),
                                             method(3, "Customer Account", "customer_account", true)};

    void SetUp() override
    {
        currency.setSymbol(QStringLiteral("SAR"));
        currency.setDecimals(2);
    }
    void TearDown() override { currency.setSymbol(QString()); }

    // Gives an empty string when no snack bar is showing, so a missing message fails as a text
    // comparison instead of crashing on a null pointer.
    static QString snack(QWidget* host)
    {
        SnackBar* bar = SnackBar::current(host);
        return bar ? bar->text() : QString();
    }
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

}  // namespace

TEST_F(SplitPaymentDialogTest, TwoLinesPayTheAmountDueAndComeBackInOrder)
{
    SplitPaymentDialog dialog(100, methods, "3f2a-20260302-0001", false, currency);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.methodBox()->currentText(), "Cash");
    EXPECT_EQ(dialog.amountField()->text(), "100.00");
    // The button doubles as a hint: while money is missing it stays disabled and names the missing
    // amount.
    EXPECT_EQ(dialog.completeButton()->text(), "Add SAR 100.00 more");
    EXPECT_FALSE(dialog.completeButton()->isEnabled());

    type(dialog.amountField(), "60");
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.amountField()->text(), "40.00");
    // Cash is used up by its line, so three methods become two. The field is refilled with 100 -
    // 60 = 40.
    EXPECT_EQ(dialog.methodBox()->count(), 2);
    EXPECT_EQ(dialog.methodBox()->currentText(), "Card");
    EXPECT_EQ(dialog.remainingLabel()->text(), "SAR 40.00");
    EXPECT_EQ(dialog.completeButton()->text(), "Add SAR 40.00 more");

    // More than what remains (beyond a cent) is refused, naming what remains.
    type(dialog.amountField(), "40.02");
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(snack(&dialog), "Amount exceeds remaining balance of SAR 40.00");
    EXPECT_EQ(dialog.paymentLines().size(), 1u);

    type(dialog.amountField(), "40");
    // Return in the field adds the line just as the button does.
    QTest::keyClick(dialog.amountField(), Qt::Key_Return);
    EXPECT_EQ(dialog.remainingLabel()->text(), "SAR 0.00");
    EXPECT_EQ(dialog.completeButton()->text(), "Complete Payment");
    EXPECT_TRUE(dialog.completeButton()->isEnabled());
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    saveScreenshot(dialog, QStringLiteral("split_payment_dialog_en"));

    QTest::mouseClick(dialog.completeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.paymentLines().size(), 2u);
    EXPECT_EQ(dialog.paymentLines()[0], (PaymentLine{1, "Cash", 60}));
    EXPECT_EQ(dialog.paymentLines()[1], (PaymentLine{2, "Card", 40}));
}

TEST_F(SplitPaymentDialogTest, RefusalsShowTheirMessagesAndAddNothing)
{
    SplitPaymentDialog dialog(50, methods, "N/A", false, currency);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Zero, a negative number and plain text all get the same refusal.
    for (const char* bad : {"0", "-5", "abc"}) {
        type(dialog.amountField(), bad);
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        EXPECT_EQ(snack(&dialog), "Please enter a valid amount") << bad;
    }
    // The customer's account without a customer.
    dialog.methodBox()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
    // the test emits it to act out that choice.
    Q_EMIT dialog.methodBox()->activated(2);
    type(dialog.amountField(), "10");
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(snack(&dialog), "Customer Account payment method requires a customer selection");
    EXPECT_TRUE(dialog.paymentLines().empty());
}

TEST_F(SplitPaymentDialogTest, RemovingTheOnlyLinePutsEverythingBack)
{
    SplitPaymentDialog dialog(80, {method(1, "Cash")}, "N/A", false, currency);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    type(dialog.amountField(), "30");
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    // The only method is used up while 80 - 30 = 50 is still due.
    EXPECT_EQ(dialog.methodBox()->count(), 0);
    // Something remains but no method is left.
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    EXPECT_EQ(snack(&dialog), "Payment method is required");

    ASSERT_NE(dialog.removeButton(0), nullptr);
    QTest::mouseClick(dialog.removeButton(0), Qt::LeftButton);
    EXPECT_TRUE(dialog.paymentLines().empty());
    // Removing the line gives back both parts of it: the field shows the full 80.00 again and Cash
    // returns to the box.
    EXPECT_EQ(dialog.amountField()->text(), "80.00");
    EXPECT_EQ(dialog.methodBox()->currentText(), "Cash");
}

TEST_F(SplitPaymentDialogTest, CancelAndCloseGiveNothingBack)
{
    for (const char* button : {"cancel", "close", "escape"}) {
        SplitPaymentDialog dialog(100, methods, "N/A", false, currency);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Adds the prefilled 100 as a line first, so that closing has something to discard.
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        ASSERT_EQ(dialog.paymentLines().size(), 1u);
        if (std::string(button) == "cancel") {
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        } else if (std::string(button) == "close") {
            // This button is found by its object name, so renaming it would leave a null pointer
            // here.
            QTest::mouseClick(dialog.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        } else {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << button;
        EXPECT_FALSE(dialog.isVisible()) << button;
    }
}

TEST_F(SplitPaymentDialogTest, ABinaryHairLeftOfTheAmountDueIsNothingLeft)
{
    // 0.7 + 0.2 + 0.1 falls a hair short of 1.00 in binary: nothing remains in cents.
    SplitPaymentDialog dialog(1.0, methods, "N/A", true, currency);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const char* amount : {"0.7", "0.2", "0.1"}) {
        type(dialog.amountField(), amount);
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    }
    // The three lines use Cash, Card and the customer's account in turn. The last needs a
    // customer, which is why this dialog is built with true where the others pass false; otherwise
    // the third line would be refused.
    ASSERT_EQ(dialog.paymentLines().size(), 3u);
    EXPECT_EQ(dialog.remainingLabel()->text(), "SAR 0.00");
    EXPECT_EQ(dialog.remainingLabel()->styleSheet(), QStringLiteral("color: %1;").arg(CheckoutLook::kGreen.name()));
    // With nothing left to pay the field is emptied instead of being refilled with 0.00.
    EXPECT_EQ(dialog.amountField()->text(), "");
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    EXPECT_TRUE(dialog.completeButton()->isEnabled());
    EXPECT_EQ(dialog.completeButton()->text(), "Complete Payment");
}
