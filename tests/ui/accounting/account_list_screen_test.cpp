/*
 * Drives the chart of accounts and its form with clicks and key presses, and checks the outcome
 * both in the cards shown and in the accounts the service holds. Each test opens the screen
 * through openAccounts; those that edit go on through openForm and mostly saveAndReload. Loading
 * is more than reading here: it also seeds missing default accounts and repairs types, so several
 * tests look at the store again after a reload. Accounts created past the screen need a reload
 * before their cards can be found.
 */
#include "ui/accounting/account_list_screen.h"
#include "core/accounting/account.h"
#include "ledger_screens_fixture.h"
#include "support/broken_table.h"
#include "ui/accounting/account_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class AccountListScreenTest : public LedgerScreensFixture {
protected:
    // The tests read the cards straight after this call, so they count on the first load having
    // ended by then.
    AccountListScreen* openAccounts()
    {
        return openFramed(new AccountListScreen(ledgerServices()), &AccountListScreen::loaded,
                          QStringLiteral("Chart of Accounts"));
    }

    // Opens the form from the card's pencil (or Create) and returns it.
    AccountFormScreen* openForm(AccountListScreen* screen, const QString& cardTitle = {})
    {
        if (cardTitle.isEmpty()) {
            QTest::mouseClick(screen->page()->addButton(), Qt::LeftButton);
        } else {
            QFrame* card = cardTitled(screen->page(), cardTitle);
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns one, so the failure is recorded here and the caller asserts on the null.
            EXPECT_NE(card, nullptr) << cardTitle.toStdString();
            if (!card) return nullptr;
            QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("editButton")), Qt::LeftButton);
        }
        return topForm<AccountFormScreen>();
    }

    // Saves and waits for the list's reload after the page closed.
    static bool saveAndReload(AccountListScreen* screen, AccountFormScreen* form)
    {
        // The click is handed over as a callback instead of being made first, so that a loaded
        // signal it sets off is not missed.
        return waitFor(screen, &AccountListScreen::loaded,
                       [&] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); });
    }

    // Asks the service, not the screen, so a search in the field has no effect on it. Codes need
    // not be unique: of two accounts with one code, the first listed is returned.
    std::optional<Account> storedByCode(const QString& code)
    {
        for (const Account& a : accounting.getAccounts()) {
            if (a.code == code) return a;
        }
        return std::nullopt;
    }
};

TEST_F(AccountListScreenTest, FirstLoadSeedsTheChartAndSortsCodesAsText)
{
    AccountListScreen* screen = openAccounts();
    EXPECT_FALSE(screen->isLoading());
    const QStringList titles = cardTitles(screen->page());
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_TRUE(titles.contains(QStringLiteral("1000 - Cash")));
    // Each title begins with its code, so sorting a copy of the titles as text gives the order the
    // codes should have.
    QStringList sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(titles, sorted);

    accounting.createAccount(Account::made("1090", "Cash Float Transfers", "asset"));
    // As text 10101 comes before 1090, since the third characters, 1 and 9, decide; as numbers
    // 1090 would come first.
    accounting.createAccount(Account::made("10101", "Petty Cash Branch", "cash"));
    ASSERT_TRUE(waitFor(screen, &AccountListScreen::loaded,
                        [&] { QTest::mouseClick(screen->page()->refreshButton(), Qt::LeftButton); }));
    const QStringList after = cardTitles(screen->page());
    EXPECT_LT(after.indexOf(QStringLiteral("10101 - Petty Cash Branch")),
              after.indexOf(QStringLiteral("1090 - Cash Float Transfers")))
        << after.join(QLatin1Char('|')).toStdString();
    // The badge holds the code's first letter; the type is written in capitals.
    QFrame* card = cardTitled(screen->page(), QStringLiteral("10101 - Petty Cash Branch"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("cardBadge"))->text(), QStringLiteral("1"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text(), QStringLiteral("CASH"));
}

TEST_F(AccountListScreenTest, SearchMatchesCodeNameOrTypeInAnyCaseAndOutlivesAReload)
{
    accounting.initDefaultData();
    accounting.createAccount(Account::made("1010", "Drawer Two", "cash"));
    AccountListScreen* screen = openAccounts();
    QTest::keyClicks(screen->searchField(), QStringLiteral("cash"));
    QStringList lower;
    for (const Account& a : screen->shownAccounts()) lower << a.code;
    EXPECT_TRUE(lower.contains(QStringLiteral("1010"))) << "a cash account whose code and name lack the word";
    // Key clicks add to what the field holds, so without clearing it the search would be for
    // cashCASH.
    screen->searchField()->clear();
    QTest::keyClicks(screen->searchField(), QStringLiteral("CASH"));
    QStringList upper;
    for (const Account& a : screen->shownAccounts()) upper << a.code;
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(screen->page()->cards().size(), upper.size());

    screen->searchField()->clear();
    QTest::keyClicks(screen->searchField(), QStringLiteral("11"));
    ASSERT_TRUE(waitFor(screen, &AccountListScreen::loaded, [&] { screen->loadAccounts(); }));
    // Without this the loop below would pass on an empty list, having checked nothing.
    ASSERT_FALSE(screen->shownAccounts().empty());
    for (const Account& a : screen->shownAccounts())
        EXPECT_TRUE(a.code.contains(QStringLiteral("11")) || a.name.contains(QStringLiteral("11")))
            << a.code.toStdString();

    // Typed after the 11 still in the field, so the search is for 11zzz, which no account matches.
    QTest::keyClicks(screen->searchField(), QStringLiteral("zzz"));
    EXPECT_TRUE(screen->page()->showsNoData());
}

TEST_F(AccountListScreenTest, DeletingTheLastAccountBringsBackTheWholeChart)
{
    // One account left: the general expenses, which the repair keeps, and a
    // journal that names no account (so that none takes it as its default).
    Account only = Account::made("6100", "General Expenses", "expense");
    // The tables are written directly and not through the accounting service, so the ids are set
    // by hand.
    only.id = 40;
    store.writeTable(AccountingService::kAccounts, {only.toMap()});
    AccountJournal misc;
    misc.id = 1;
    misc.name = QStringLiteral("Miscellaneous Operations");
    misc.code = QStringLiteral("MISC");
    misc.type = QStringLiteral("general");
    store.writeTable(AccountingService::kJournals, {misc.toMap()});
    AccountListScreen* screen = openAccounts();
    EXPECT_EQ(cardTitles(screen->page()), QStringList{QStringLiteral("6100 - General Expenses")});
    ASSERT_TRUE(deleteCard(screen, QStringLiteral("6100 - General Expenses")));
    // The reload after the delete seeds the empty chart whole.
    EXPECT_EQ(screen->page()->cards().size(), int(accounting.getAccounts().size()));
    // The general expenses alone would give one card; more than five shows that the rest of the
    // chart came back with them.
    EXPECT_GT(screen->page()->cards().size(), 5);
    EXPECT_NE(cardTitled(screen->page(), QStringLiteral("1000 - Cash")), nullptr);
    EXPECT_NE(cardTitled(screen->page(), QStringLiteral("6100 - General Expenses")), nullptr);
}

TEST_F(AccountListScreenTest, AnAccountInUseStaysListedAndTheRefusalSaysWhatUsesIt)
{
    // The default chart: the cash journal's default account is 1000.
    AccountListScreen* screen = openAccounts();
    QFrame* card = cardTitled(screen->page(), QStringLiteral("1000 - Cash"));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
    ConfirmationDialog* dialog = screen->page()->deleteDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The refusal may come some time after the click, so the message is polled for by its start
    // and then compared in full.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack().startsWith(QStringLiteral("Error: ")); }, 5000));
    EXPECT_EQ(snack(), QStringLiteral("Error: The account 1000 Cash cannot be deleted: it is used by the journal Cash. "
                                      "Mark it deprecated instead."));
    EXPECT_NE(cardTitled(screen->page(), QStringLiteral("1000 - Cash")), nullptr);
    // Checked apart from the card, since a list that was not reloaded could still show an account
    // that is gone.
    EXPECT_TRUE(storedByCode(QStringLiteral("1000")).has_value());
}

TEST_F(AccountListScreenTest, DefaultAccountsComeBackAndTheTwoTypesAreRepaired)
{
    AccountListScreen* screen = openAccounts();
    const std::optional<Account> general = storedByCode(QStringLiteral("6100"));
    ASSERT_TRUE(general);
    QFrame* card = cardTitled(screen->page(), QStringLiteral("6100 - ") + general->name);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(deleteCard(screen, QStringLiteral("6100 - ") + general->name));
    const std::optional<Account> back = storedByCode(QStringLiteral("6100"));
    ASSERT_TRUE(back);
    // The new id proves that the account was deleted and made again; the code alone would also
    // match if the delete had done nothing.
    EXPECT_NE(back->id, general->id);
    EXPECT_NE(cardTitled(screen->page(), QStringLiteral("6100 - ") + back->name), nullptr);

    // Saved as an asset, 1100 is a receivable again after the reload.
    const std::optional<Account> receivable = storedByCode(QStringLiteral("1100"));
    ASSERT_TRUE(receivable);
    AccountFormScreen* form = openForm(screen, QStringLiteral("1100 - ") + receivable->name);
    ASSERT_NE(form, nullptr);
    form->typeBox()->setCurrentIndex(form->typeBox()->findData(QStringLiteral("asset")));
    ASSERT_TRUE(saveAndReload(screen, form));
    // The save itself stored an asset, so receivable here comes from the reload that saveAndReload
    // waited for.
    EXPECT_EQ(storedByCode(QStringLiteral("1100"))->type, QStringLiteral("receivable"));
    QFrame* repaired = cardTitled(screen->page(), QStringLiteral("1100 - ") + receivable->name);
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(repaired->findChild<QLabel*>(QStringLiteral("cardSubtitle"))->text(), QStringLiteral("RECEIVABLE"));
}

TEST_F(AccountListScreenTest, FormValidatesOnSaveKeepsTheIdAndStoresABlankNoteAsText)
{
    AccountListScreen* screen = openAccounts();
    AccountFormScreen* form = openForm(screen);
    ASSERT_NE(form, nullptr);
    // The test never picks a type, so this default is also the type expected of the stored account
    // further down.
    EXPECT_EQ(form->typeBox()->currentData().toString(), QStringLiteral("asset"));
    EXPECT_TRUE(form->codeError()->isHidden());
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(form->codeError()->text(), QStringLiteral("This field is required"));
    // isHidden tells the label's own state, whereas isVisible would also depend on whether its
    // parents are shown.
    EXPECT_FALSE(form->codeError()->isHidden());
    EXPECT_FALSE(form->nameError()->isHidden());
    EXPECT_EQ(topForm<AccountFormScreen>(), form);

    // A code another account has already: both are listed.
    QTest::keyClicks(form->codeField(), QStringLiteral("1000"));
    QTest::keyClicks(form->nameField(), QStringLiteral("Second Drawer"));
    form->reconcileSwitch()->click();
    ASSERT_TRUE(saveAndReload(screen, form));
    // Depth 2 means that the form's page is gone and the chart is on top again.
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_NE(cardTitled(screen->page(), QStringLiteral("1000 - Cash")), nullptr);
    EXPECT_NE(cardTitled(screen->page(), QStringLiteral("1000 - Second Drawer")), nullptr);
    std::optional<Account> stored;
    // Searched by name, because two accounts now have the code 1000 and storedByCode could return
    // the other one.
    for (const Account& a : accounting.getAccounts()) {
        if (a.name == QLatin1String("Second Drawer")) stored = a;
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->note, QString());
    EXPECT_TRUE(stored->reconcile);
    EXPECT_EQ(stored->type, QStringLiteral("asset"));

    // A changed code keeps the account's id.
    form = openForm(screen, QStringLiteral("1000 - Second Drawer"));
    ASSERT_NE(form, nullptr);
    // Selected so that typing replaces the code; otherwise the keys would be added to the old
    // 1000.
    form->codeField()->selectAll();
    QTest::keyClicks(form->codeField(), QStringLiteral("1005"));
    QTest::keyClicks(form->notesField(), QStringLiteral("till two"));
    ASSERT_TRUE(saveAndReload(screen, form));
    // Looked up by the id from before the edit, so finding the new code under it shows that no
    // second account was made.
    const std::optional<Account> changed = accounting.getAccountById(*stored->id);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->code, QStringLiteral("1005"));
    EXPECT_EQ(changed->note, QStringLiteral("till two"));
}

TEST_F(AccountListScreenTest, SavingAnAccountDeletedMeanwhileSaysSoAndStaysOpen)
{
    AccountListScreen* screen = openAccounts();
    accounting.createAccount(Account::made("8000", "Gone Soon", "expense"));
    ASSERT_TRUE(waitFor(screen, &AccountListScreen::loaded, [&] { screen->loadAccounts(); }));
    AccountFormScreen* form = openForm(screen, QStringLiteral("8000 - Gone Soon"));
    ASSERT_NE(form, nullptr);
    // Deleted behind the screen's back: the open form still holds an account that the store no
    // longer has.
    accounting.deleteAccount(*storedByCode(QStringLiteral("8000"))->id);
    // Waits for the form's failure signal and not for the list's reload, since a refused save
    // leaves the page open.
    ASSERT_TRUE(
        waitFor(form, &AccountFormScreen::saveFailed, [&] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }));
    EXPECT_EQ(snack(), QStringLiteral("Error: This account no longer exists"));
    EXPECT_EQ(topForm<AccountFormScreen>(), form);
    // The failed save must not bring the account back under its old code.
    EXPECT_FALSE(storedByCode(QStringLiteral("8000")));
    // Cancel closes the page with nothing stored.
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(navigator.depth(), 2);
}

TEST_F(AccountListScreenTest, AFailedDefaultDataStepShowsItsErrorInsteadOfLoadingForever)
{
    accounting.initDefaultData();
    // Broken before the screen opens, so that its very first load meets the error.
    breakStoredTable(store, AccountingService::kAccounts);
    AccountListScreen* screen = openAccounts();
    // A failed load has to end like any other: loading is over, the error is shown, and refresh
    // can be pressed to try again.
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->page()->showsNoData());
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Error: "))) << snack().toStdString();
    EXPECT_TRUE(screen->page()->refreshButton()->isEnabled());
}

}  // namespace
