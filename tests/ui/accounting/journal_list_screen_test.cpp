/*
 * Works the journal list and its form the way a user does, by clicking cards and buttons, and
 * reads the outcome back from the cards and from the stored journals. The form gets its accounts
 * separately from opening, so a test waits for accountsReady before it looks at the account box or
 * saves. A save that succeeds makes the list load again, and tests wait for that signal; one that
 * fails emits saveFailed and leaves the form on top. The last part opens the registered lists
 * through the accounting menu instead of building them directly.
 */
#include "ui/accounting/journal_list_screen.h"
#include "core/accounting/account_journal.h"
#include "ledger_screens_fixture.h"
#include "support/broken_table.h"
#include "ui/accounting/accounting_screens_registration.h"
#include "ui/accounting/journal_form_screen.h"
#include "ui/accounting/ledger_look.h"

#include "ui/shell/menu_config.h"
#include "ui/shell/menu_screens.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class JournalListScreenTest : public LedgerScreensFixture {
protected:
    JournalListScreen* openJournals()
    {
        return openFramed(new JournalListScreen(ledgerServices()), &JournalListScreen::loaded,
                          QStringLiteral("Journals"));
    }

    // Opens the form from the card's edit button and returns it with its accounts loaded. It
    // reports a missing card with EXPECT and returns null, since ASSERT cannot be used in a
    // function that returns a value; callers check for null themselves.
    JournalFormScreen* openForm(JournalListScreen* screen, const QString& cardTitle)
    {
        QFrame* card = cardTitled(screen->page(), cardTitle);
        EXPECT_NE(card, nullptr) << cardTitle.toStdString();
        if (!card) return nullptr;
        QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("editButton")), Qt::LeftButton);
        JournalFormScreen* form = topForm<JournalFormScreen>();
        // The check has to come before the spy: a spy sees only signals sent after it was made, so
        // waiting when the accounts are already in would run out the 5 seconds and fail.
        if (form && !form->accountsLoaded()) {
            QSignalSpy ready(form, &JournalFormScreen::accountsReady);
            EXPECT_TRUE(ready.wait(5000));
        }
        return form;
    }

    // Returns the first journal with this code in stored order. Codes need not be unique, as a
    // second CSH1 can be saved, so with duplicates the later one is not found.
    std::optional<AccountJournal> storedJournal(const QString& code)
    {
        for (const AccountJournal& j : accounting.getJournals()) {
            if (j.code == code) return j;
        }
        return std::nullopt;
    }
};

TEST_F(JournalListScreenTest, ListsTheDefaultJournalsInStoredOrderWithTheirBadges)
{
    JournalListScreen* screen = openJournals();
    // The cards keep the stored order and are not sorted: INV comes before BILL.
    EXPECT_EQ(cardTitles(screen->page()),
              (QStringList{"INV - Customer Invoices", "BILL - Vendor Bills", "CSH1 - Cash", "BNK1 - Bank",
                           "MISC - Miscellaneous Operations", "STK - Stock Move Entry"}));
    EXPECT_EQ(cardSubtitles(screen->page()).first(), QStringLiteral("SALE"));
    EXPECT_EQ(screen->page()->addButton()->text(), QStringLiteral("New"));

    struct TypeLook {
        const char* type;
        const char* icon;
        QColor color;
    };
    // The lookups are static, so a type can be checked without a card that has it. Bank and cash
    // share the blue and differ by icon alone.
    for (const TypeLook& look :
         {TypeLook{"sale", "local_offer", LedgerLook::kGreen},
          TypeLook{"purchase", "shopping_cart", LedgerLook::kPurple},
          TypeLook{"bank", "account_balance", LedgerLook::kBlue}, TypeLook{"cash", "attach_money", LedgerLook::kBlue},
          TypeLook{"general", "settings", LedgerLook::kOrange}, TypeLook{"loan", "book", LedgerLook::kGrey}}) {
        EXPECT_EQ(JournalListScreen::typeIcon(QString::fromLatin1(look.type)), QString::fromLatin1(look.icon));
        EXPECT_EQ(JournalListScreen::typeColor(QString::fromLatin1(look.type)), look.color) << look.type;
    }
}

TEST_F(JournalListScreenTest, DeletingTheLastJournalBringsBackTheDefaultsButOneOfManyStaysGone)
{
    JournalListScreen* screen = openJournals();
    ASSERT_TRUE(deleteCard(screen, QStringLiteral("STK - Stock Move Entry")));
    // Six default journals less one leaves five. As others remain, the reload does not put the
    // deleted one back.
    EXPECT_EQ(screen->page()->cards().size(), 5);
    EXPECT_EQ(cardTitled(screen->page(), QStringLiteral("STK - Stock Move Entry")), nullptr);

    AccountJournal only;
    only.name = QStringLiteral("Loans");
    only.code = QStringLiteral("LOAN");
    only.type = QStringLiteral("loan");
    only.id = 7;
    // Replaces the whole table, so that deleting this one journal empties it.
    store.writeTable(AccountingService::kJournals, {only.toMap()});
    ASSERT_TRUE(waitFor(screen, &JournalListScreen::loaded,
                        [&] { QTest::mouseClick(screen->page()->refreshButton(), Qt::LeftButton); }));
    EXPECT_EQ(cardTitles(screen->page()), QStringList{QStringLiteral("LOAN - Loans")});
    ASSERT_TRUE(deleteCard(screen, QStringLiteral("LOAN - Loans")));
    // The load after the delete finds no journals and stores the six defaults again; LOAN is not
    // among them.
    EXPECT_EQ(screen->page()->cards().size(), 6);
}

TEST_F(JournalListScreenTest, AJournalWhoseDefaultAccountWasDeletedSavesWithoutOneAndActive)
{
    // The screen is not open yet, so the default journals and accounts are created here for
    // storedJournal() to find.
    accounting.initDefaultData();
    // The cash journal names the cash account, which a file of an earlier
    // version lost (the ledger no longer deletes an account in use), and the
    // journal was switched off meanwhile.
    std::optional<AccountJournal> cash = storedJournal(QStringLiteral("CSH1"));
    ASSERT_TRUE(cash && cash->defaultAccountId);
    store.deleteRecord(AccountingService::kAccounts, *cash->defaultAccountId);
    cash->active = false;
    accounting.updateJournal(*cash->id, *cash);
    JournalListScreen* screen = openJournals();
    // The journal is inactive by now but still has a card, so it can be opened and saved.
    JournalFormScreen* form = openForm(screen, QStringLiteral("CSH1 - Cash"));
    ASSERT_NE(form, nullptr);
    // The stored account id matches nothing in the box, which falls back to index 0, None. The
    // count above 1 shows that the other accounts did load, so None is not there merely because
    // the box is empty.
    EXPECT_EQ(form->defaultAccountBox()->currentIndex(), 0);
    EXPECT_EQ(form->defaultAccountBox()->currentText(), QStringLiteral("None"));
    EXPECT_GT(form->defaultAccountBox()->count(), 1);
    EXPECT_EQ(form->typeBox()->currentData().toString(), QStringLiteral("cash"));
    ASSERT_TRUE(
        waitFor(screen, &JournalListScreen::loaded, [&] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }));
    const std::optional<AccountJournal> saved = storedJournal(QStringLiteral("CSH1"));
    ASSERT_TRUE(saved);
    // The same id means the journal was updated in place, not added a second time. The save
    // dropped both the id and the name of the lost account, and it wrote the journal as active
    // although it was stored as inactive.
    EXPECT_EQ(saved->id, cash->id);
    EXPECT_FALSE(saved->defaultAccountId);
    EXPECT_FALSE(saved->defaultAccountName);
    EXPECT_TRUE(saved->active);

    // Choosing an account stores its id and name.
    form = openForm(screen, QStringLiteral("BNK1 - Bank"));
    ASSERT_NE(form, nullptr);
    // The box opens on the account the journal already names, 1001 - Bank. Setting index 0 moves
    // it to None, and the save then clears the stored account id.
    const int chosen = itemIndex(form->defaultAccountBox(), QStringLiteral("1001 - Bank"));
    ASSERT_GT(chosen, 0);
    EXPECT_EQ(form->defaultAccountBox()->currentIndex(), chosen);
    form->defaultAccountBox()->setCurrentIndex(0);
    ASSERT_TRUE(
        waitFor(screen, &JournalListScreen::loaded, [&] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }));
    EXPECT_FALSE(storedJournal(QStringLiteral("BNK1"))->defaultAccountId);
}

TEST_F(JournalListScreenTest, NewJournalNeedsNameAndShortCode)
{
    JournalListScreen* screen = openJournals();
    QTest::mouseClick(screen->page()->addButton(), Qt::LeftButton);
    JournalFormScreen* form = topForm<JournalFormScreen>();
    ASSERT_NE(form, nullptr);
    // The New button does not go through openForm(), so the wait for the accounts is repeated
    // here.
    if (!form->accountsLoaded()) {
        QSignalSpy ready(form, &JournalFormScreen::accountsReady);
        ASSERT_TRUE(ready.wait(5000));
    }
    EXPECT_EQ(form->typeBox()->currentData().toString(), QStringLiteral("general"));
    // Saving with both fields empty marks both and keeps the form open, so the typing below goes
    // into the same form.
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(form->nameError()->text(), QStringLiteral("This field is required"));
    EXPECT_FALSE(form->codeError()->isHidden());
    QTest::keyClicks(form->nameField(), QStringLiteral("Petty Cash"));
    // A short code another journal has already.
    QTest::keyClicks(form->codeField(), QStringLiteral("CSH1"));
    // Picked by the stored type value, not by the text the box shows.
    form->typeBox()->setCurrentIndex(form->typeBox()->findData(QStringLiteral("cash")));
    ASSERT_TRUE(
        waitFor(screen, &JournalListScreen::loaded, [&] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }));
    // A depth of 2 is the list without the form above it: the save went through and closed the
    // form. The repeated short code did not stop it, and the new journal stands last because the
    // list keeps stored order.
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(cardTitles(screen->page()).last(), QStringLiteral("CSH1 - Petty Cash"));
}

TEST_F(JournalListScreenTest, SavingAJournalDeletedMeanwhileSaysSo)
{
    JournalListScreen* screen = openJournals();
    JournalFormScreen* form = openForm(screen, QStringLiteral("INV - Customer Invoices"));
    ASSERT_NE(form, nullptr);
    // The journal goes while its form is open, so the form still holds an id that no longer
    // exists.
    accounting.deleteJournal(*storedJournal(QStringLiteral("INV"))->id);
    ASSERT_TRUE(
        waitFor(form, &JournalFormScreen::saveFailed, [&] { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }));
    EXPECT_EQ(snack(), QStringLiteral("Error: This journal no longer exists"));
    EXPECT_EQ(topForm<JournalFormScreen>(), form);
    // The failed save must not bring the deleted journal back as a new record.
    EXPECT_FALSE(storedJournal(QStringLiteral("INV")));
}

TEST_F(JournalListScreenTest, AFailedDefaultDataStepShowsItsError)
{
    accounting.initDefaultData();
    // The defaults are stored first and the table broken afterwards, so it is the reading of
    // existing data on opening that fails. The screen must still finish loading, or it would stay
    // busy for good.
    breakStoredTable(store, AccountingService::kJournals);
    JournalListScreen* screen = openJournals();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->page()->showsNoData());
    EXPECT_TRUE(snack().startsWith(QStringLiteral("Error: "))) << snack().toStdString();
}

}  // namespace

namespace {

// The entry of the menu tree with this id, anywhere below `items`.
const MenuItem* ledgerMenuEntry(const std::vector<MenuItem>& items, const QString& id)
{
    // Searches depth first, each item before its children, and returns null when the id is
    // nowhere. The pointer leads into the caller's vector, which must outlive it; the test below
    // keeps the menu in a local for that reason.
    for (const MenuItem& item : items) {
        if (item.id == id) return &item;
        if (const MenuItem* found = ledgerMenuEntry(item.children, id)) return found;
    }
    return nullptr;
}

TEST_F(JournalListScreenTest, BothListsOpenFromTheAccountingMenuOnceRegistered)
{
    registerAccountingScreens(ledgerServices());
    const std::vector<MenuItem> menu = MenuConfig::mainMenu();
    for (const char* id : {"chart_of_accounts", "journals"}) {
        const MenuItem* entry = ledgerMenuEntry(menu, QString::fromLatin1(id));
        ASSERT_NE(entry, nullptr) << id;
        ASSERT_TRUE(entry->screenBuilder) << id;
        EXPECT_TRUE(MenuConfig::isOffered(*entry, users)) << id;
        navigator.show();
        OdooScaffold::open(navigator.top(), entry->titleBuilder, QString::fromLatin1(LedgerListPage::kApplicationId),
                           entry->screenBuilder, frameServices());
        auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->topMenus().isEmpty()) << "the accounting application's menus frame the list";
        auto* page = frame->body()->findChild<LedgerListPage*>();
        ASSERT_NE(page, nullptr);
        // The loop handles two different screens through their shared page, so it polls
        // isLoading() instead of waiting for a signal of one screen class.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isLoading(); }, 5000));
        EXPECT_FALSE(page->cards().isEmpty()) << id;
        navigator.goHome();
    }
    // The registry is static and outlasts this test, so both builders are replaced by empty ones.
    MenuScreens::registerScreen(QStringLiteral("AccountListScreen"), {});
    MenuScreens::registerScreen(QStringLiteral("JournalListScreen"), {});
}

}  // namespace
