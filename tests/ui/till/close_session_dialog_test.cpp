/*
 * Tests the dialog that ends a shift by comparing the counted cash with the cash the shift should
 * hold. Each test stores a shift with its orders and cash movements, opens the dialog, waits for
 * its totals to load, then types a count and presses the close button. A count within one smallest
 * currency unit is accepted; one further off opens a message box and leaves the dialog open, and
 * text that is no number is refused at the field. Orders and movements must be stored before the
 * dialog opens, since the totals are read as it loads.
 */
#include "ui/till/close_session_dialog.h"
#include "core/l10n/localizations_scope.h"
#include "core/shifts/shifts_fixture.h"
#include "support/screenshots.h"
#include "support/tab_order.h"
#include "ui/widgets/bidi_text.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CloseSessionDialogTest : public ShiftsTest {
protected:
    void SetUp() override
    {
        ShiftsTest::SetUp();
        storePaymentMethods(
            {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}}, Json{{"id", 2}, {"name", "Card"}, {"type", "bank"}}});
    }

    // Read back from the service so that the shift carries its id, which the stored orders and
    // movements refer to and the dialog needs to load its totals.
    PosSession openShift(double openingCash)
    {
        const long long id = sessions->createSession(newShift(openingCash));
        return *sessions->getSessionById(id);
    }

    // Returns once loading is over, whether it worked or not; a test that cares about a failure
    // has to ask loadFailed() itself.
    std::unique_ptr<CloseSessionDialog> openDialog(const PosSession& shift)
    {
        auto dialog = std::make_unique<CloseSessionDialog>(shift, sessions->cash(), graph.currencyFormat);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
        return dialog;
    }

    static QString labelText(QWidget* dialog, const char* name)
    {
        auto* label = dialog->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Replaces whatever the field holds, then presses the close button as a cashier would.
    static void type(CloseSessionDialog& dialog, const QString& text)
    {
        dialog.closingCashField()->setText(text);
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    }
};

}  // namespace

TEST_F(CloseSessionDialogTest, ShowsTendersAndTheExpectedCash)
{
    const PosSession shift = openShift(100);
    storeOrder(*shift.id, "paid", 150, {{"Cash", 150}});
    storeOrder(*shift.id, "paid", 100, {{"Card", 100}});
    storeOrder(*shift.id, "paid", -20, {{"Card", -20}});
    // A draft is not money received. If it were counted, the expected cash would be 1249 instead
    // of 100 + 150 = 250.
    storeOrder(*shift.id, "draft", 999, {{"Cash", 999}});
    auto dialog = openDialog(shift);

    EXPECT_DOUBLE_EQ(dialog->expectedCash().toReal(), 250);
    EXPECT_EQ(labelText(dialog.get(), "expectedCash"), "250.00 EGP");
    EXPECT_EQ(labelText(dialog.get(), "openingBalance"), "100.00 EGP");
    EXPECT_EQ(labelText(dialog.get(), "cashCollected"), "150.00 EGP");
    // The total is what was taken by all tenders, without the opening balance: 150 in cash plus 80
    // by card.
    EXPECT_EQ(labelText(dialog.get(), "totalCollected"), "230.00 EGP");
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    // The card's net figure, 100 - 20; the line checked next shows the two parts it is made of.
    EXPECT_TRUE(texts.contains("80.00 EGP")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("sales 100.00 · refunds -20.00"));
    // Exactly one such note: the card has it and cash, which is in the drawer, does not.
    EXPECT_EQ(texts.count("(not in drawer)"), 1);
    saveScreenshot(*dialog, QStringLiteral("close_session_dialog_en"));
}

TEST_F(CloseSessionDialogTest, CashMovementsHaveLinesOfTheirOwnInTheExpectedFigure)
{
    const PosSession shift = openShift(100);
    storeMovement(*shift.id, "cash_in", 50);
    storeMovement(*shift.id, "cash_out", 20);
    auto dialog = openDialog(shift);
    EXPECT_EQ(labelText(dialog.get(), "openingBalance"), "100.00 EGP");
    EXPECT_EQ(labelText(dialog.get(), "cashCollected"), "0.00 EGP");
    EXPECT_EQ(labelText(dialog.get(), "cashIn"), "50.00 EGP");
    EXPECT_EQ(labelText(dialog.get(), "cashOut"), "20.00 EGP");
    EXPECT_EQ(labelText(dialog.get(), "collections"), "<none>");  // no line for what is 0
    // 100 + 50 - 20 = 130, with no sales at all; for the same reason there is no box of tenders.
    EXPECT_EQ(labelText(dialog.get(), "expectedCash"), "130.00 EGP");
    EXPECT_EQ(dialog->findChild<QWidget*>("tenderBox"), nullptr);
}

// Every line that makes up the expected cash is shown, and they add up to it:
// opening, cash sales, collections and cash in, less cash out and expenses.
class CloseSessionBreakdown : public CloseSessionDialogTest, public ::testing::WithParamInterface<const char*> {
protected:
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};

    void TearDown() override
    {
        // The layout direction belongs to the whole application, so the Arabic run would leave
        // later tests laid out from right to left.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        CloseSessionDialogTest::TearDown();
    }
};

TEST_P(CloseSessionBreakdown, TheLinesAddUpToTheExpectedCash)
{
    const QString code = QString::fromLatin1(GetParam());
    const bool arabic = code == QLatin1String("ar");
    scope.setLocale(QLocale(code));
    QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    const PosSession shift = openShift(100);
    storeOrder(*shift.id, "paid", 94, {{"Cash", 94}});
    storeMovement(*shift.id, "collection", 10);
    storeMovement(*shift.id, "cash_in", 30);
    storeMovement(*shift.id, "expense", 20);
    storeMovement(*shift.id, "cash_out", 14);
    auto dialog = openDialog(shift);

    // In Arabic the amounts are set apart as left-to-right runs; their marks are not part of the number.
    const auto amount = [&](const char* name) {
        return BidiText::withoutMarks(labelText(dialog.get(), name)).section(' ', 0, 0).toDouble();
    };
    EXPECT_DOUBLE_EQ(amount("openingBalance"), 100);
    EXPECT_DOUBLE_EQ(amount("cashCollected"), 94);
    EXPECT_DOUBLE_EQ(amount("collections"), 10);
    EXPECT_DOUBLE_EQ(amount("cashIn"), 30);
    // Expenses and cash taken out share one line: 20 + 14 = 34.
    EXPECT_DOUBLE_EQ(amount("cashOut"), 34);
    // 100 + 94 + 10 + 30 - 34 = 200. Comparing the labels with each other catches an amount that
    // enters the expected figure without a line of its own.
    EXPECT_DOUBLE_EQ(amount("openingBalance") + amount("cashCollected") + amount("collections") + amount("cashIn") -
                         amount("cashOut"),
                     amount("expectedCash"));
    EXPECT_DOUBLE_EQ(dialog->expectedCash().toReal(), 200);
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    for (const char* line : {"+ Customer Collections:", "+ Cash In:", "− Cash Out / Expenses:"}) {
        // Checked in both directions: the English captions must be there in English and gone in
        // Arabic. The next loop does the reverse.
        EXPECT_EQ(texts.contains(QString::fromUtf8(line)), !arabic) << line;
    }
    for (const char* line : {"+ تحصيلات العملاء:", "+ إيداعات نقدية:", "− مصروفات / سحب:"}) {
        EXPECT_EQ(texts.contains(QString::fromUtf8(line)), arabic) << line;
    }
    dialog->closingCashField()->setText("200");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QCoreApplication::processEvents();
    saveScreenshot(*dialog, QStringLiteral("close_session_breakdown_") + code);
}

INSTANTIATE_TEST_SUITE_P(Languages, CloseSessionBreakdown, ::testing::Values("en", "ar"),
                         [](const auto& param) { return std::string(param.param); });

// One typed count and its outcome. An empty mismatchPiece means that no message box may appear, as
// for input refused at the field itself.
struct CountCase {
    const char* name;
    const char* typed;
    bool closes;
    const char* fieldError;     // under the field, when not closed
    const char* mismatchPiece;  // in the mismatch message, when not closed
};

class CountRule : public CloseSessionDialogTest, public ::testing::WithParamInterface<CountCase> {};

// The drawer should hold 100 + 150 = 250 in every case. A refusal must leave the dialog open, so
// that the cashier can count again.
TEST_P(CountRule, ClosesOnlyOnAMatchingCount)
{
    const auto& c = GetParam();
    const PosSession shift = openShift(100);
    storeOrder(*shift.id, "paid", 150, {{"Cash", 150}});
    auto dialog = openDialog(shift);
    dialog->notesField()->setPlainText("all good");
    type(*dialog, QString::fromUtf8(c.typed));
    if (c.closes) {
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog->cashBalance(), QString::fromUtf8(c.typed).toDouble());
        EXPECT_EQ(dialog->notes(), "all good");
        return;
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->fieldError(), QString::fromUtf8(c.fieldError));
    // Tests the first character, so an empty string takes the branch that expects no box.
    if (*c.mismatchPiece) {
        ASSERT_NE(dialog->mismatchBox(), nullptr);
        EXPECT_EQ(dialog->mismatchBox()->windowTitle(), "Count Mismatch");
        EXPECT_TRUE(dialog->mismatchBox()->text().contains(QString::fromUtf8(c.mismatchPiece)))
            << dialog->mismatchBox()->text().toStdString();
        EXPECT_TRUE(dialog->mismatchBox()->text().contains("does not match the expected amount (250.00 EGP)"));
        // Where a manager closes with a difference.
        EXPECT_TRUE(dialog->mismatchBox()->text().endsWith(
            "A manager can close it with the difference from the session's details: Close Session, then Add "
            "Adjustment."));
        // The box has to be dismissed before the test ends. Its pointer turns null some time after
        // the click, hence the wait, and the dialog behind it must still be showing.
        dialog->mismatchBox()->buttons().front()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->mismatchBox() == nullptr; }, 5000));
        EXPECT_TRUE(dialog->isVisible());
    } else {
        EXPECT_EQ(dialog->mismatchBox(), nullptr);
    }
}

// The limit of one cent is itself allowed: 249.99 and 250.01 close, 249.98 does not. The
// difference is the count less the expected cash, so a shortage is negative. An empty field and
// "12,5" never get as far as the comparison.
INSTANTIATE_TEST_SUITE_P(Table, CountRule,
                         ::testing::Values(CountCase{"exact", "250.00", true, "", ""},
                                           CountCase{"half_a_cent_over", "250.005", true, "", ""},
                                           CountCase{"a_cent_over", "250.01", true, "", ""},
                                           CountCase{"a_cent_under", "249.99", true, "", ""},
                                           CountCase{"two_cents_under", "249.98", false, "", "Difference: -0.02 EGP"},
                                           CountCase{"over", "251.50", false, "", "Difference: +1.50 EGP"},
                                           CountCase{"empty", "", false, "Please enter closing balance", ""},
                                           CountCase{"decimal_comma", "12,5", false, "Please enter a valid number",
                                                     ""}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CloseSessionDialogTest, TheCountMatchesToTheCurrencysSmallestUnit)
{
    struct Case {
        int decimals;
        double cash;  // tendered in cash; the drawer opened with 100
        const char* typed;
        bool closes;
    };
    const Case cases[] = {
        {2, 150.12, "250.13", true},    {2, 150.12, "250.11", true},   {2, 150.12, "250.10", false},
        {3, 150.123, "250.124", true},  {3, 150.123, "250.122", true}, {3, 150.123, "250.125", false},
        {3, 150.123, "250.121", false}, {3, 150.123, "250.13", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " decimals, " << c.typed);
        // Set before the dialog is made, so that its figures and its margin both use this round's
        // decimals.
        graph.currencyFormat.setDecimals(c.decimals);
        const PosSession shift = openShift(100);
        storeOrder(*shift.id, "paid", c.cash, {{"Cash", c.cash}});
        auto dialog = openDialog(shift);
        type(*dialog, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.closes);
        EXPECT_EQ(dialog->mismatchBox() != nullptr, !c.closes);
        // Each round cleans up after itself in this order: the box, the dialog that owns the
        // comparison, then the shift, so that the next round starts with a shift of its own.
        if (dialog->mismatchBox()) dialog->mismatchBox()->buttons().front()->click();
        dialog.reset();
        ASSERT_TRUE(sessions->closeSession(*shift.id));
    }
}

TEST_F(CloseSessionDialogTest, ItsFiguresHaveTheCurrencysDecimals)
{
    graph.currencyFormat.setDecimals(3);
    const PosSession shift = openShift(100);
    storeOrder(*shift.id, "paid", 150.123, {{"Cash", 150.123}});
    // One order with a payment each way. Sales and refunds are split by the sign of each payment,
    // not of the order: sales are 150.123 + 0.25 = 150.373 and refunds -0.75, while the expected
    // cash is 100 + 150.123 - 0.5 = 249.623.
    storeOrder(*shift.id, "paid", -0.5, {{"Cash", 0.25}, {"Cash", -0.75}});
    auto dialog = openDialog(shift);
    EXPECT_EQ(labelText(dialog.get(), "expectedCash"), "249.623 EGP");
    EXPECT_EQ(labelText(dialog.get(), "openingBalance"), "100.000 EGP");
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("sales 150.373 · refunds -0.750")) << texts.join(" | ").toStdString();
    // 249.62 - 249.623 = -0.003, three times the margin of 0.001. With two decimals the same count
    // would have passed.
    type(*dialog, "249.62");
    ASSERT_NE(dialog->mismatchBox(), nullptr);
    EXPECT_TRUE(dialog->mismatchBox()->text().contains("Difference: -0.003 EGP"))
        << dialog->mismatchBox()->text().toStdString();
    EXPECT_TRUE(dialog->mismatchBox()->text().contains("does not match the expected amount (249.623 EGP)"));
}

TEST_F(CloseSessionDialogTest, TheDifferenceFollowsTheTyping)
{
    const PosSession shift = openShift(250);
    auto dialog = openDialog(shift);
    auto* box = dialog->findChild<QLabel*>("differenceBox");
    ASSERT_NE(box, nullptr);
    // Nothing is typed yet, so there is no difference to show; otherwise an untouched field would
    // look like a shortage of 250.
    EXPECT_FALSE(box->isVisible());
    dialog->closingCashField()->setText("251.50");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Difference: 1.50 EGP");
    EXPECT_EQ(box->property("trend").toString(), "up");
    dialog->closingCashField()->setText("200");
    EXPECT_EQ(box->property("trend").toString(), "down");
    // 200 - 250 = -50. The close button is not pressed here: the figure follows the text alone.
    EXPECT_DOUBLE_EQ(dialog->difference(), -50);
}

TEST_F(CloseSessionDialogTest, CloseWaitsForTheTotalsAndAFailedLoadBlocksIt)
{
    PosSession unsaved = newShift(100);  // no id: its totals cannot be read
    CloseSessionDialog dialog(unsaved, sessions->cash(), graph.currencyFormat);
    // Closing is blocked from the start, since before the totals arrive there is nothing to
    // compare a count with. After a failed load that stays so, and the button is still disabled
    // below.
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isLoading(); }, 5000));
    EXPECT_TRUE(dialog.loadFailed());
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    auto* error = dialog.findChild<QLabel*>("loadError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().startsWith("Error loading payment breakdown: "));
    dialog.closingCashField()->setText("0");
    // Even with a number in the field, the click on the disabled button must not accept the
    // dialog.
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(CloseSessionDialogTest, CancelLeavesWithoutAResult)
{
    auto dialog = openDialog(openShift(10));
    // The count matches the opening cash, so only the choice of button keeps the shift from being
    // closed.
    dialog->closingCashField()->setText("10");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// Names are matched in English and Arabic, and a name that fits none of the known kinds, such as
// "Voucher", gets the general payment icon.
TEST(CloseSessionDialogIcons, FollowTheTenderName)
{
    EXPECT_EQ(CloseSessionDialog::paymentIconName("Cash"), "payments");
    EXPECT_EQ(CloseSessionDialog::paymentIconName("نقدي"), "payments");
    EXPECT_EQ(CloseSessionDialog::paymentIconName("VISA"), "credit_card");
    EXPECT_EQ(CloseSessionDialog::paymentIconName("بطاقة"), "credit_card");
    EXPECT_EQ(CloseSessionDialog::paymentIconName("Bank transfer"), "account_balance");
    EXPECT_EQ(CloseSessionDialog::paymentIconName("Customer account"), "person_outline");
    EXPECT_EQ(CloseSessionDialog::paymentIconName("Voucher"), "payment");
}

TEST_F(CloseSessionDialogTest, TabWalksTheCountAndEnterClosesAsTheButtonSays)
{
    auto dialog = openDialog(openShift(10));
    // The count comes first, so typing can start there, and the scroll area comes last, out of the
    // way of the fields and buttons.
    EXPECT_EQ(tabOrderOf(dialog.get()),
              (QStringList{"closingCashField", "notesField", "cancelButton", "closeButton", "figuresScroll"}));
    dialog->closingCashField()->setText("10");
    ASSERT_TRUE(dialog->closeButton()->isEnabled());
    // Return in the count field does what the close button does. The count of 10 equals the
    // expected cash, so it is accepted without a message box.
    QTest::keyClick(dialog->closingCashField(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}
