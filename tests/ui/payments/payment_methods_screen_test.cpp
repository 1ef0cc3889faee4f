/*
 * Drives the payment methods page as a user would, through its search field, buttons and dialogs,
 * and checks both what it shows and what the payment_methods table holds afterwards. Each test
 * writes its rows before open. Changes made later reach the page through a refresh or through the
 * next action on it.
 */
#include "core/accounting/account.h"
#include "payment_methods_fixture.h"
#include "ui/payments/payment_method_form_dialog.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class PaymentMethodsScreenTest : public PaymentMethodsFixture {};

// An enrolled till lists the methods of its configuration and only shows them.
TEST_F(PaymentMethodsScreenTest, AnEnrolledTillListsWhatItsConfigurationOffersReadOnly)
{
    // With configuration 7, "Listed" is in by its list of 3 and 7, "Elsewhere" is out with 3
    // alone, and "Everywhere" is in because an empty list sets no limit. "Off" has no list and is
    // inactive, yet it is still shown.
    store.writeTable(
        "payment_methods",
        {methodRow(1, "Listed", "cash", Json::array({3, 7})), methodRow(2, "Elsewhere", "card", Json::array({3})),
         methodRow(3, "Everywhere", "bank", Json::array()), methodRow(4, "Off", "cash", nullptr, 0)});
    settings.setBranchPosConfigId(7);
    enrolled = true;
    auto screen = open();
    EXPECT_EQ(namesOf(screen->shownMethods()), (QStringList{"Everywhere", "Listed", "Off"}));
    EXPECT_EQ(screen->newButton(), nullptr);
    EXPECT_NE(screen->syncedMark(), nullptr);
    for (QFrame* card : screen->cards())
        EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("methodMenuButton")), nullptr);

    // The same page is kept: the refresh asks for the enrolment again, brings "Elsewhere" back and
    // swaps the synced mark for the New button.
    enrolled = false;
    screen->refreshButton()->click();
    EXPECT_EQ(namesOf(screen->shownMethods()), (QStringList{"Elsewhere", "Everywhere", "Listed", "Off"}));
    EXPECT_NE(screen->newButton(), nullptr);
    EXPECT_EQ(screen->syncedMark(), nullptr);
}

TEST_F(PaymentMethodsScreenTest, SearchFindsNameOrType)
{
    store.writeTable("payment_methods",
                     {methodRow(1, "Visa Card", "card"), methodRow(2, "Mada", "visa"), methodRow(3, "Cash", "cash")});
    auto screen = open();
    // Capitals match small letters: "VIS" finds "Visa Card" by its name and "Mada" by its type,
    // visa.
    QTest::keyClicks(screen->searchField(), QStringLiteral("VIS"));
    EXPECT_EQ(namesOf(screen->shownMethods()), (QStringList{"Mada", "Visa Card"}));
    screen->searchField()->clear();
    EXPECT_EQ(screen->shownMethods().size(), 3u);
}

TEST_F(PaymentMethodsScreenTest, ANewMethodGetsItsAccountAndABlankNameIsRefused)
{
    // Codes 10101 and 10102 are taken, so the account made for the new method must get 10103.
    store.writeTable("account_account", {Account::made("10101", "Cash", "cash").toMap(),
                                         Account::made("10102", "Drawer", "cash").toMap()});
    auto screen = open();
    EXPECT_NE(screen->emptyState(), nullptr);
    screen->newButton()->click();
    PaymentMethodFormDialog* dialog = screen->formDialog();
    ASSERT_NE(dialog, nullptr);
    // Three spaces count as no name: the dialog stays with its error and no row is written.
    dialog->nameField()->setText(QStringLiteral("   "));
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->nameError(), QStringLiteral("Name is required"));
    EXPECT_TRUE(store.readTable("payment_methods").empty());

    // Typed without clearing the field first, yet the account and the method are expected as "Cash
    // 2" with no blanks in front.
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Cash 2"));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->formDialog() == nullptr; }, 5000));
    EXPECT_EQ(SnackBar::current(screen.get())->text(), QStringLiteral("Auto-created Account: 10103 - Cash 2"));
    const Json row = store.readTable("payment_methods").at(0);
    EXPECT_EQ(row["id"], 1);
    EXPECT_EQ(row["account_code"], "10103");
    EXPECT_EQ(namesOf(screen->shownMethods()), QStringList{"Cash 2"});
}

TEST_F(PaymentMethodsScreenTest, AMethodTheOpenShiftTendersIsNotDeleted)
{
    store.writeTable("payment_methods", {methodRow(1, "Cash", "cash")});
    // Holds "cash", the type of the stored method, which is what makes the service refuse the
    // deletion.
    tendered = {QStringLiteral("cash")};
    auto screen = open();
    screen->deleteMethod(screen->shownMethods().at(0));
    ASSERT_NE(screen->deleteDialog(), nullptr);
    screen->deleteDialog()->confirmButton()->click();
    // Just the start of the text is compared, so the reason that follows may be worded freely.
    EXPECT_TRUE(SnackBar::current(screen.get())->text().startsWith(QStringLiteral("Error deleting payment method: ")));
    EXPECT_EQ(store.readTable("payment_methods").size(), 1u);

    // The service asks for the tendered set again on each deletion, so the same page can now
    // delete the method.
    tendered.clear();
    screen->deleteMethod(screen->shownMethods().at(0));
    screen->deleteDialog()->confirmButton()->click();
    EXPECT_EQ(SnackBar::current(screen.get())->text(), QStringLiteral("Payment method deleted successfully"));
    EXPECT_NE(screen->emptyState(), nullptr);
}
