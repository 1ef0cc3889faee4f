/*
 * Walks the chart of accounts and then the journals in one long visit, saving a picture at each
 * stop under a name that ends in the look's suffix. The steps build on each other: a form or
 * question is closed before the next card is clicked, and the journals open only after the return
 * to the home page.
 */
#include "ledger_screens_fixture.h"
#include "support/check_box_look.h"
#include "support/screenshots.h"
#include "ui/accounting/account_form_screen.h"
#include "ui/accounting/account_list_screen.h"
#include "ui/accounting/journal_form_screen.h"
#include "ui/accounting/journal_list_screen.h"

// Pictures the chart of accounts and the journals with their forms and the
// delete question, in English and Arabic, light and dark. They are written
// when VAXEL_SCREENSHOTS names a folder.
namespace {

// Adds nothing to its base: it gives these tests a suite name of their own to instantiate.
class LedgerListLooks : public LedgerLooksFixture {};

TEST_P(LedgerListLooks, ChartJournalsAndTheirForms)
{
    accounting.initDefaultData();
    // The Arabic name puts right-to-left text in the English pictures too, and the long one below
    // shows how a card copes with wrapping.
    Account arabic = Account::made("1010", "", "cash");
    arabic.name = QStringLiteral("الصندوق الرئيسي");
    accounting.createAccount(arabic);
    accounting.createAccount(
        Account::made("3000", "Owner's Equity and a rather long account name that wraps", "equity"));
    AccountListScreen* accounts = openFramed(new AccountListScreen(ledgerServices()), &AccountListScreen::loaded,
                                             QStringLiteral("Chart of Accounts"));
    saveScreenshot(navigator, QStringLiteral("account_list") + suffix);

    QTest::mouseClick(cardTitled(accounts->page(), QStringLiteral("1010 - الصندوق الرئيسي"))
                          ->findChild<QToolButton*>(QStringLiteral("editButton")),
                      Qt::LeftButton);
    AccountFormScreen* accountForm = topForm<AccountFormScreen>();
    ASSERT_NE(accountForm, nullptr);
    QTest::mouseClick(accountForm->saveButton(), Qt::LeftButton);  // valid: the page closes
    QTest::mouseClick(accounts->page()->addButton(), Qt::LeftButton);
    accountForm = topForm<AccountFormScreen>();
    ASSERT_NE(accountForm, nullptr);
    QTest::mouseClick(accountForm->saveButton(), Qt::LeftButton);  // empty: both fields required
    // Lets the event loop run, so that the error texts are laid out before the picture is taken.
    QTest::qWait(50);
    saveScreenshot(navigator, QStringLiteral("account_form") + suffix);
    // Its two switches are off: each still shows its box.
    EXPECT_EQ(boxlessCheckBoxes(&navigator), QStringList());
    QTest::mouseClick(accountForm->cancelButton(), Qt::LeftButton);

    QTest::mouseClick(cardTitled(accounts->page(), QStringLiteral("1000 - Cash"))
                          ->findChild<QToolButton*>(QStringLiteral("deleteButton")),
                      Qt::LeftButton);
    ASSERT_NE(accounts->page()->deleteDialog(), nullptr);
    showAndSaveScreenshot(*accounts->page()->deleteDialog(), QStringLiteral("account_delete") + suffix);
    // The question is only pictured: rejecting it leaves account 1000 in the chart.
    accounts->page()->deleteDialog()->reject();

    navigator.goHome();
    JournalListScreen* journals =
        openFramed(new JournalListScreen(ledgerServices()), &JournalListScreen::loaded, QStringLiteral("Journals"));
    saveScreenshot(navigator, QStringLiteral("journal_list") + suffix);
    QTest::mouseClick(cardTitled(journals->page(), QStringLiteral("CSH1 - Cash"))
                          ->findChild<QToolButton*>(QStringLiteral("editButton")),
                      Qt::LeftButton);
    JournalFormScreen* journalForm = topForm<JournalFormScreen>();
    ASSERT_NE(journalForm, nullptr);
    // Waits only when the accounts are still on their way: a signal sent before the spy exists is
    // not counted, and the wait would run out.
    if (!journalForm->accountsLoaded()) {
        QSignalSpy ready(journalForm, &JournalFormScreen::accountsReady);
        ASSERT_TRUE(ready.wait(5000));
    }
    saveScreenshot(navigator, QStringLiteral("journal_form") + suffix);
}

// A TEST_P body runs only through an instantiation, here once for each value of kLedgerLooks.
INSTANTIATE_TEST_SUITE_P(Languages, LedgerListLooks, kLedgerLooks, LedgerLooksFixture::lookName);

}  // namespace
