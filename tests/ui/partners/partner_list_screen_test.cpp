/*
 * Checks the customer and supplier lists against a real store: sorting, search, paging, reuse of
 * cards, deletion, rights, and the way to the details and form pages. A test usually writes rows
 * straight to the store, opens a list, acts on it and waits for a signal before comparing names.
 * The loaded signal marks a read of the list, while listChanged follows a search, a further page
 * or the refresh of a single partner. The helpers rely on partners() and cards() running in
 * parallel, so that index i means the same partner in both.
 */
#include "ui/partners/partner_list_screen.h"
#include "partner_screens_fixture.h"
#include "ui/partners/form_field.h"
#include "ui/partners/partner_details_screen.h"
#include "ui/partners/supplier_form_screen.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <functional>
#include <map>
#include <set>

namespace {

// The helpers that return bool report a timeout or a missing widget to the caller and fail nothing
// themselves, so a test has to wrap them in ASSERT_TRUE to stop there.
class PartnerListScreenTest : public PartnerScreensFixture {
protected:
    using Kind = PartnerListScreen::Kind;

    PartnerListScreen* open(Kind kind)
    {
        return openFramed(new PartnerListScreen(kind, partnerServices()), &PartnerListScreen::loaded,
                          kind == Kind::Suppliers ? QStringLiteral("purchases_app") : QStringLiteral("pos_app"));
    }
    // That many customers, "Customer 001" on, each with a phone, and their list opened.
    PartnerListScreen* openNumberedCustomers(int count)
    {
        std::vector<Json> rows;
        // The number is padded to three digits so that order by name equals order by number:
        // "Customer 009" comes before "Customer 010". The tests that expect a given partner first
        // or at a given index depend on it.
        for (int i = 1; i <= count; ++i)
            rows.push_back(Json{{"id", i},
                                {"name", QStringLiteral("Customer %1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                                {"phone", QStringLiteral("0100%1").arg(i).toStdString()},
                                {"is_customer", 1}});
        store.appendRecords(PartnerStore::kTable, rows);
        return open(Kind::Customers);
    }
    static QStringList shownNames(const PartnerListScreen* screen)
    {
        QStringList names;
        for (const Partner& p : screen->partners()) names << p.name;
        return names;
    }
    static bool typeSearch(PartnerListScreen* screen, const QString& text)
    {
        // An empty text sends no keys, so the clear alone has to bring the change. It does so only
        // if the field held some text before, which is why the tests search for something first.
        return waitFor(screen, &PartnerListScreen::listChanged, [&] {
            screen->searchField()->clear();
            QTest::keyClicks(screen->searchField(), text);
        });
    }
    static int visibleChips(const PartnerListScreen* screen)
    {
        int count = 0;
        // isHidden() tells whether the chip itself was hidden, whereas isVisible() would also be
        // false when a parent is not on screen. Each card is expected to have the chip, shown or
        // not.
        for (const QFrame* card : screen->cards())
            if (!card->findChild<QLabel*>(QStringLiteral("inactiveChip"))->isHidden()) ++count;
        return count;
    }
    // Waits (bounded) for a load under way.
    static bool settled(PartnerListScreen* screen)
    {
        // The flag is read first: once the load has ended no further signal may come, and waiting
        // for one would use up the five seconds and fail.
        return !screen->isLoading() || QSignalSpy(screen, &PartnerListScreen::loaded).wait(5000);
    }
    // Presses Delete on the card of `name` and answers the question.
    bool deleteNamed(PartnerListScreen* screen, const QString& name, bool confirm = true)
    {
        // The position of the name in partners() picks the card, and the first match is taken if
        // two share a name. The result is false when the name is not listed or no question
        // appears. A cancelled question returns at once, since there is no deletion to wait for,
        // while a confirmed one waits for deleteFinished, which says that the attempt ended and
        // not that the row is gone.
        const auto& shown = screen->partners();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].name != name) continue;
            QFrame* card = screen->cards()[static_cast<qsizetype>(i)];
            // A supplier card has its own delete button. A customer card keeps the action in a
            // menu, which is triggered directly so that no popup has to be opened.
            if (screen->kind() == Kind::Suppliers) {
                QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
            } else {
                card->findChild<QMenu*>(QStringLiteral("partnerMenu"))
                    ->findChild<QAction*>(QStringLiteral("deleteAction"))
                    ->trigger();
            }
            // The one shown (an answered one goes later).
            ConfirmationDialog* dialog = nullptr;
            for (auto* shownDialog : screen->findChildren<ConfirmationDialog*>(QStringLiteral("deleteDialog")))
                if (shownDialog->isVisible()) dialog = shownDialog;
            if (!dialog) return false;
            if (!confirm) {
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
                return true;
            }
            return waitFor(screen, &PartnerListScreen::deleteFinished,
                           [&] { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); });
        }
        return false;
    }
};

TEST_F(PartnerListScreenTest, CustomersAreListedByNameAndSearchedAsTheyAreTyped)
{
    addPartner({{"id", 1}, {"name", "zeina"}, {"is_customer", 1}, {"city", "Giza"}});
    addPartner({{"id", 2}, {"name", "Omar"}, {"is_customer", 1}, {"phone", "0100 555"}, {"is_active", 0}});
    addPartner({{"id", 3}, {"name", "Amal"}, {"is_customer", 1}, {"email", "amal@shop.example"}});
    addPartner({{"id", 4}, {"name", "Supplier only"}, {"is_customer", 0}, {"is_supplier", 1}});
    PartnerListScreen* screen = open(Kind::Customers);
    EXPECT_EQ(shownNames(screen), (QStringList{"Amal", "Omar", "zeina"}));
    // Only the inactive customer carries the chip.
    EXPECT_EQ(visibleChips(screen), 1);
    EXPECT_EQ(screen->cards()[1]->findChild<QLabel*>(QStringLiteral("inactiveChip"))->text(), "Inactive");

    // "555" is found in Omar's phone and "SHOP" in Amal's email, whatever the case. "giza" is the
    // city of zeina, and the city is not searched, so it gives the empty state. The empty text
    // comes last and brings all three back.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {{"555", {"Omar"}}, {"SHOP", {"Amal"}}, {"giza", {}}, {"", {"Amal", "Omar", "zeina"}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(typeSearch(screen, QString::fromUtf8(c.text))) << c.text;
        EXPECT_EQ(shownNames(screen), c.expected) << c.text;
        EXPECT_EQ(screen->showsEmpty(), c.expected.isEmpty()) << c.text;
    }
    // The loop ended with an empty search, so the empty state has to be brought up again before
    // its texts are read.
    ASSERT_TRUE(typeSearch(screen, QStringLiteral("giza")));
    EXPECT_EQ(screen->emptyTitle()->text(), "No Customers Found");
    EXPECT_EQ(screen->emptyMessage()->text(), "Add a new customer to get started");
}

TEST_F(PartnerListScreenTest, TheSupplierListTellsAnEmptyTableFromASearchThatFindsNothing)
{
    PartnerListScreen* screen = open(Kind::Suppliers);
    EXPECT_TRUE(screen->showsEmpty());
    EXPECT_EQ(screen->emptyTitle()->text(), "No suppliers yet");
    EXPECT_FALSE(screen->emptyMessage()->isHidden());
    EXPECT_EQ(screen->emptyMessage()->text(), "Add your first supplier");

    // The row goes straight to the store, behind the list's back, so the refresh button is needed
    // to make it show.
    addPartner({{"id", 1}, {"name", "Rider"}, {"is_customer", 0}, {"is_supplier", 1}, {"is_contractor", 1}});
    ASSERT_TRUE(waitFor(screen, &PartnerListScreen::loaded, [&] { screen->refreshButton()->click(); }));
    EXPECT_EQ(shownNames(screen), QStringList{"Rider"});  // a delivery man is a supplier
    ASSERT_TRUE(typeSearch(screen, QStringLiteral("nobody")));
    EXPECT_EQ(screen->emptyTitle()->text(), "No suppliers found");
    EXPECT_TRUE(screen->emptyMessage()->isHidden());
}

// A partner written elsewhere changes its one row, at its place by name,
// under the search typed; the list is not read again.
TEST_F(PartnerListScreenTest, APartnerReadAgainChangesItsOneRow)
{
    addPartner({{"id", 1}, {"name", "Amal"}, {"is_customer", 1}});
    addPartner({{"id", 2}, {"name", "Basma"}, {"is_customer", 1}});
    addPartner({{"id", 3}, {"name", "Karim"}, {"is_customer", 1}});
    PartnerListScreen* screen = open(Kind::Customers);
    // All three names contain an "a", so the search hides nothing yet, but it decides which of the
    // later writes may show.
    ASSERT_TRUE(typeSearch(screen, QStringLiteral("a")));
    // Made after the list was opened, so the first read is not counted and any later one would be.
    QSignalSpy reads(screen, &PartnerListScreen::loaded);
    // The steps build on each other, each starting from the rows the last one left. Basma becomes
    // Zaina and moves from second place to the end, then Laila lands between Karim and Zaina. Omer
    // has no "a" and stays out, yet listChanged is still expected for that step although the names
    // are the same.
    const struct {
        const char* step;
        std::function<void()> write;
        long long id;
        QStringList expected;
    } cases[] = {
        {"renamed",
         [&] {
             store.mergeRecord(PartnerStore::kTable, 2, {{"name", "Zaina"}});
         },
         2,
         {"Amal", "Karim", "Zaina"}},
        {"no longer a customer",
         [&] {
             store.mergeRecord(PartnerStore::kTable, 1, {{"is_customer", 0}});
         },
         1,
         {"Karim", "Zaina"}},
        {"new, matching",
         [&] {
             addPartner({{"id", 4}, {"name", "Laila"}, {"is_customer", 1}});
         },
         4,
         {"Karim", "Laila", "Zaina"}},
        {"new, not matching",
         [&] {
             addPartner({{"id", 5}, {"name", "Omer"}, {"is_customer", 1}});
         },
         5,
         {"Karim", "Laila", "Zaina"}},
        {"gone", [&] { store.deleteRecord(PartnerStore::kTable, 3); }, 3, {"Laila", "Zaina"}},
    };
    for (const auto& c : cases) {
        c.write();
        ASSERT_TRUE(waitFor(screen, &PartnerListScreen::listChanged, [&] { screen->refreshPartner(c.id); })) << c.step;
        EXPECT_EQ(shownNames(screen), c.expected) << c.step;
    }
    // Without the search Omer appears, which shows that the earlier step left him out because of
    // the text and not because his row was missed.
    ASSERT_TRUE(typeSearch(screen, QString()));
    EXPECT_EQ(shownNames(screen), (QStringList{"Laila", "Omer", "Zaina"}));
    EXPECT_EQ(reads.count(), 0);
}

// The newest text is the one shown, even when typed before the list arrived.
TEST_F(PartnerListScreenTest, TextTypedWhileTheListIsReadFiltersItWhenItArrives)
{
    addPartner({{"id", 1}, {"name", "Amal"}, {"is_customer", 1}});
    addPartner({{"id", 2}, {"name", "Karim"}, {"is_customer", 1}, {"phone", "0122"}});
    // Built directly and not through open(), because the typing has to happen while the first read
    // is still under way. The screen is not handed to the navigator, so the test deletes it
    // itself.
    auto* screen = new PartnerListScreen(Kind::Customers, partnerServices());
    ASSERT_TRUE(screen->isLoading());
    // Typed in two parts, so that the text changes again while the read is pending. Only Karim's
    // phone, 0122, matches the whole of it.
    QTest::keyClicks(screen->searchField(), QStringLiteral("01"));
    QTest::keyClicks(screen->searchField(), QStringLiteral("22"));
    ASSERT_TRUE(QSignalSpy(screen, &PartnerListScreen::loaded).wait(5000));
    EXPECT_EQ(shownNames(screen), QStringList{"Karim"});
    delete screen;
}

TEST_F(PartnerListScreenTest, TheNextPageComesWhenTheListIsScrolledToItsEnd)
{
    std::vector<Json> rows;
    for (int i = 1; i <= 70; ++i)
        rows.push_back(Json{{"id", i},
                            {"name", QStringLiteral("Customer %1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                            {"is_customer", 1}});
    store.appendRecords(PartnerStore::kTable, rows);
    PartnerListScreen* screen = open(Kind::Customers);
    EXPECT_EQ(screen->partners().size(), 50u);
    EXPECT_TRUE(screen->morePages());
    // Moving the scroll bar to its end is all that asks for the next page; loadMore() is not
    // called here. Of the 70 customers the first page holds 50, so the second brings the last 20
    // and morePages() turns false.
    ASSERT_TRUE(waitFor(screen, &PartnerListScreen::listChanged, [&] {
        QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }));
    EXPECT_EQ(screen->partners().size(), 70u);
    EXPECT_EQ(screen->partners().back().name, "Customer 070");
    EXPECT_FALSE(screen->morePages());
}

// A refill of the list on screen lays its cards out once, not once for each
// card it shows: the cards shown as a few matches grow to a page are moved
// and resized a few times each, whatever the length of the page.
TEST_F(PartnerListScreenTest, ARefillOnScreenLaysTheCardsOutOnce)
{
    PartnerListScreen* screen = openNumberedCustomers(60);
    ASSERT_EQ(screen->partners().size(), 50u);

    // Every card's moves and resizes while the list is refilled.
    struct GeometryCount : QObject {
        // Counts for all the watched cards together. It returns false so that the events still
        // reach the cards and the layout works as usual.
        int events = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize) ++events;
            return false;
        }
    } geometry;
    // The cards on screen now are the ones watched. The filter lives on the stack and goes before
    // the screen does, which is fine because Qt drops a destroyed filter by itself.
    for (QFrame* card : screen->cards()) card->installEventFilter(&geometry);

    // "customer 00" matches 001 to 009, so 9 cards, and "customer 01" matches 010 to 019, so 10.
    // The empty text and "customer 0" match all 60 and are cut to a page of 50. Short and long
    // results alternate, so that cards are both hidden and shown again in numbers.
    const struct {
        const char* text;
        std::size_t cards;
    } steps[] = {{"customer 00", 9}, {"", 50}, {"customer 01", 10}, {"customer 0", 50}};
    for (const auto& step : steps) {
        geometry.events = 0;
        ASSERT_TRUE(waitFor(screen, &PartnerListScreen::listChanged,
                            [&] { screen->searchField()->setText(QString::fromUtf8(step.text)); }));
        // Lets layout requests still in the queue run, so that their moves are counted in this
        // step and the positions below are final.
        QCoreApplication::processEvents();
        ASSERT_EQ(screen->partners().size(), step.cards) << step.text;
        EXPECT_EQ(screen->partners().front().name, step.cards == 10 ? "Customer 010" : "Customer 001") << step.text;
        // The bound is 300 events, six for each card of a full page. Laying out again after every
        // card shown could cost 1 + 2 + ... + 50 = 1275 moves, well above it.
        EXPECT_LE(geometry.events, 6 * 50) << step.text;
        // Each card shown stands below the one before it, none squeezed.
        for (int i = 1; i < static_cast<int>(step.cards); ++i) {
            // The comparison lets two cards touch: a card at y 0 with a height of 40 allows the
            // next one from y 40 on.
            const QFrame* above = screen->cards()[i - 1];
            const QFrame* card = screen->cards()[i];
            EXPECT_GT(card->y(), above->y() + above->height() - 1) << step.text << " " << i;
            EXPECT_GE(card->height(), card->minimumSizeHint().height()) << step.text << " " << i;
        }
    }
}

// A card stays its partner's: a search and its backspace show again the
// cards they showed, in the rows' order, and a partner written while its
// card was hidden shows as it is stored now when the card comes back.
TEST_F(PartnerListScreenTest, ACardComesBackWithItsPartnerAsStoredNow)
{
    PartnerListScreen* screen = openNumberedCustomers(60);
    ASSERT_EQ(screen->partners().size(), 50u);

    // Remembers which card each partner id was first shown on, over the whole test.
    std::map<long long, const QFrame*> cardOf;
    // Checks everything on screen against partners(). An ASSERT in here leaves just the lambda,
    // not the test, so the steps after it still run.
    const auto expectCardsShowTheirPartners = [&](const std::string& step) {
        QCoreApplication::processEvents();
        const auto& shown = screen->partners();
        ASSERT_EQ(static_cast<std::size_t>(screen->cards().size()), shown.size()) << step;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const QFrame* card = screen->cards()[static_cast<qsizetype>(i)];
            const Partner& partner = shown[i];
            EXPECT_FALSE(card->isHidden()) << step << " " << i;
            EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("partnerName"))->text(), partner.name) << step;
            QString info;
            for (const QLabel* label : card->findChildren<QLabel*>())
                if (label->property("role").toString() == QLatin1String("secondary")) info = label->text();
            EXPECT_EQ(info, partner.displayInfo()) << step << " " << i;
            EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("inactiveChip"))->isHidden(), partner.isActive) << step;
            // emplace() leaves an entry that is already there alone and returns it. The first
            // sight of a partner records its card, and each later one is compared with that first
            // card.
            const auto kept = cardOf.emplace(*partner.id, card).first;
            EXPECT_EQ(kept->second, card) << step << ": the card of " << partner.name.toStdString();
            if (i > 0) {
                const QFrame* above = screen->cards()[static_cast<qsizetype>(i) - 1];
                EXPECT_GT(card->y(), above->y() + above->height() - 1) << step << " " << i;
            }
        }
        // No card shows two partners.
        const std::set<const QFrame*> distinct(screen->cards().begin(), screen->cards().end());
        EXPECT_EQ(distinct.size(), shown.size()) << step;
    };
    // Sets the text in one go, so that each search is a single change and not one for each key.
    const auto search = [&](const char* text) {
        return waitFor(screen, &PartnerListScreen::listChanged,
                       [&] { screen->searchField()->setText(QString::fromUtf8(text)); });
    };
    expectCardsShowTheirPartners("opened");
    // "customer 05" matches 050 to 059, of which only 050 is on the first page, so nine cards are
    // first made by the search. They have to be the same ones after the full list, and also after
    // "customer 05x", which shows no card at all.
    const struct {
        const char* text;
        std::size_t cards;
    } steps[] = {{"customer 05", 10}, {"", 50}, {"customer 05", 10}, {"customer 05x", 0}, {"customer 05", 10}};
    for (const auto& step : steps) {
        ASSERT_TRUE(search(step.text)) << step.text;
        ASSERT_EQ(screen->partners().size(), step.cards) << step.text;
        expectCardsShowTheirPartners(step.text);
    }

    // Written while the whole list hides its card.
    ASSERT_TRUE(search(""));
    // Customer 055 lies beyond the first page of 50, so its card exists but is hidden. The screen
    // is not told of the write, so the new name, phone and chip can come only from what the next
    // search reads. The new name still matches and sorts between 054 and 056, which puts it at
    // index 5.
    store.mergeRecord(PartnerStore::kTable, 55,
                      {{"name", "Customer 055 moved"}, {"phone", "0199 22"}, {"is_active", 0}});
    ASSERT_TRUE(search("customer 05"));
    ASSERT_EQ(screen->partners().size(), 10u);
    EXPECT_EQ(screen->partners()[5].name, "Customer 055 moved");
    expectCardsShowTheirPartners("written while hidden");
    EXPECT_EQ(visibleChips(screen), 1);
}

// The list holds the pages read so far, not the whole group: a partner
// written meanwhile that sorts after them comes with the page that reads it,
// once, and one that sorts among them takes its place at once.
TEST_F(PartnerListScreenTest, TheListHoldsThePagesReadAndAWriteLandsWhereItsNameSortsIt)
{
    std::vector<Json> rows;
    for (int i = 1; i <= 120; ++i)
        rows.push_back(Json{{"id", i},
                            {"name", QStringLiteral("Customer %1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                            {"is_customer", 1}});
    store.appendRecords(PartnerStore::kTable, rows);
    PartnerListScreen* screen = open(Kind::Customers);
    EXPECT_EQ(screen->model()->rowCount(), 50);
    EXPECT_TRUE(screen->morePages());

    // Customer 010 was on the page read. As "Zed" it sorts after the last row held, Customer 050,
    // so it leaves the list, and 49 rows remain because nothing is fetched to fill the gap.
    store.mergeRecord(PartnerStore::kTable, 10, {{"name", "Zed"}});
    ASSERT_TRUE(waitFor(screen, &PartnerListScreen::listChanged, [&] { screen->refreshPartner(10); }));
    EXPECT_EQ(screen->partners().size(), 49u);
    // Customer 100 had not been read yet. As "Aaron" it sorts before every row held, so it goes in
    // at the front at once.
    store.mergeRecord(PartnerStore::kTable, 100, {{"name", "Aaron"}});
    ASSERT_TRUE(waitFor(screen, &PartnerListScreen::listChanged, [&] { screen->refreshPartner(100); }));
    EXPECT_EQ(screen->partners().front().name, "Aaron");

    // After the first 50 about 70 rows remain, which takes two more pages. The limit of three
    // keeps the test from looping on if morePages() stayed true.
    for (int page = 0; page < 3 && screen->morePages(); ++page) {
        ASSERT_TRUE(waitFor(screen, &PartnerListScreen::listChanged, [&] { screen->loadMore(); }));
    }
    EXPECT_FALSE(screen->morePages());
    const QStringList names = shownNames(screen);
    // The two renames shifted rows across the page borders. The full 120 names, with Aaron once
    // and Zed at the end, show that the later pages still joined on correctly.
    EXPECT_EQ(names.size(), 120);
    EXPECT_EQ(names.count(QStringLiteral("Aaron")), 1);
    EXPECT_EQ(names.last(), "Zed");
    ASSERT_TRUE(typeSearch(screen, QStringLiteral("customer 11")));
    EXPECT_EQ(shownNames(screen),
              (QStringList{"Customer 110", "Customer 111", "Customer 112", "Customer 113", "Customer 114",
                           "Customer 115", "Customer 116", "Customer 117", "Customer 118", "Customer 119"}));
}

// An unused customer goes; one that an order names is made inactive, so
// that its orders and balance keep their partner; a partner flagged both
// leaves both lists.
TEST_F(PartnerListScreenTest, DeletingRemovesAnUnusedPartnerAndMakesAUsedOneInactive)
{
    // Flagged as both, so that the supplier list opened at the end can show that the deletion
    // reached it too.
    addPartner({{"id", 1}, {"name", "Unused"}, {"is_customer", 1}, {"is_supplier", 1}});
    addPartner({{"id", 2}, {"name", "Used"}, {"is_customer", 1}});
    store.appendRecords("pos_orders", {Json{{"id", 9}, {"partner_id", 2}, {"state", "paid"}}});
    PartnerListScreen* screen = open(Kind::Customers);

    ASSERT_TRUE(deleteNamed(screen, QStringLiteral("Unused"), false));
    EXPECT_FALSE(partnerRow(1).is_null());  // cancelled: nothing happens

    ASSERT_TRUE(deleteNamed(screen, QStringLiteral("Unused")));
    EXPECT_EQ(snack(), "Customer deleted successfully");
    EXPECT_TRUE(partnerRow(1).is_null());
    // The deletion may have set off a new read. It has to end before the next card is looked up by
    // its position, or the rows could change in between.
    ASSERT_TRUE(settled(screen));

    ASSERT_TRUE(deleteNamed(screen, QStringLiteral("Used")));
    EXPECT_TRUE(snack().contains(QStringLiteral("made inactive")));
    EXPECT_EQ(partnerRow(2)["is_active"], 0);
    EXPECT_EQ(partnerRow(2)["name"], "Used");
    // The list follows both rows: the deleted one gone, the other inactive.
    ASSERT_TRUE(QSignalSpy(screen, &PartnerListScreen::listChanged).wait(5000));
    EXPECT_EQ(shownNames(screen), QStringList{"Used"});
    EXPECT_EQ(visibleChips(screen), 1);

    PartnerListScreen* suppliers = open(Kind::Suppliers);
    EXPECT_TRUE(suppliers->partners().empty());
}

TEST_F(PartnerListScreenTest, ADeleteWithoutTheRightOfItsListIsRefused)
{
    // The clerk may manage customers but not suppliers. The partner is both, so the refusal shows
    // that the right asked for is that of the list the deletion starts from. deleteNamed() still
    // returns true, since deleteFinished is sent for a refused attempt as well.
    addUser({QStringLiteral("clerk"), {}, {}, false, {QStringLiteral("partners.customers")}});
    signIn(QStringLiteral("clerk"));
    addPartner({{"id", 1}, {"name", "Both"}, {"is_customer", 1}, {"is_supplier", 1}});
    PartnerListScreen* screen = open(Kind::Suppliers);
    ASSERT_TRUE(deleteNamed(screen, QStringLiteral("Both")));
    EXPECT_EQ(snack(), "You do not have permission to do this.");
    EXPECT_FALSE(partnerRow(1).is_null());
}

TEST_F(PartnerListScreenTest, ACardOpensTheDetailsAndNewOpensTheSupplierFormWhoseSaveShowsInTheList)
{
    addPartner({{"id", 1}, {"name", "Bakery"}, {"is_customer", 0}, {"is_supplier", 1}});
    PartnerListScreen* screen = open(Kind::Suppliers);
    QTest::mouseClick(screen->cards()[0], Qt::LeftButton);
    auto* details = topPage<PartnerDetailsScreen>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->partner().name, "Bakery");
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->applicationId(), "purchases_app");
    navigator.pop();
    // This change has to be used up here. Otherwise it could satisfy the wait around the save
    // below before the new supplier is in the list.
    ASSERT_TRUE(QSignalSpy(screen, &PartnerListScreen::listChanged).wait(5000));  // the supplier is read again

    screen->createButton()->click();
    auto* form = topPage<SupplierFormScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(qobject_cast<OdooScaffold*>(navigator.top())->title(), "Add Supplier");
    EXPECT_EQ(form->websiteField(), nullptr);
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("Fast Riders"));
    // The contractor section appears with the switch, and the identity number typed next is stored
    // along with the flag.
    form->contractorSwitch()->click();
    EXPECT_FALSE(form->contractorSection()->isHidden());
    QTest::keyClicks(form->identityNumberField()->lineEdit(), QStringLiteral("29001011234567"));
    // The list is not refreshed by hand: the save itself has to bring the new row in, at its place
    // by name after Bakery.
    ASSERT_TRUE(waitFor(screen, &PartnerListScreen::listChanged, [&] { form->saveButton()->click(); }));
    EXPECT_EQ(shownNames(screen), (QStringList{"Bakery", "Fast Riders"}));
    EXPECT_EQ(snack(), "Supplier saved successfully");
    EXPECT_EQ(partnerRow(2)["is_contractor"], 1);
    EXPECT_EQ(partnerRow(2)["identity_number"], "29001011234567");
}

TEST_F(PartnerListScreenTest, TheSupplierFormAsksForItsRightAtSave)
{
    addUser({QStringLiteral("cashier"), {}, {}, false, {QStringLiteral("partners.customers")}});
    signIn(QStringLiteral("cashier"));
    PartnerListScreen* screen = open(Kind::Suppliers);
    // The form opens even without the right to suppliers, as the check comes with the save.
    screen->createButton()->click();
    auto* form = topPage<SupplierFormScreen>();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->nameField()->lineEdit(), QStringLiteral("Refused"));
    form->saveButton()->click();
    // Read straight after the click without waiting for a signal, so the refusal has to come at
    // once. The form must also have left its saving state, so that the user can go on with it.
    EXPECT_EQ(snackText(form), "You do not have permission to do this.");
    EXPECT_FALSE(form->isSaving());
    EXPECT_EQ(store.countRecords(PartnerStore::kTable), 0u);
    EXPECT_EQ(topPage<SupplierFormScreen>(), form);  // still open, with its input
}

}  // namespace
