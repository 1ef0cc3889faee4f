/*
 * Runs the list of delivery men as the menu opens it and checks its order, search, rights,
 * deletion and the pages reached from it. Opening the list registers the delivery screens, takes
 * the builder back from the menu registry and pushes the built page on a navigator, where the
 * order and edit pages are pushed in turn. Registrations are kept outside the fixture's objects,
 * so they are emptied again when a test ends. Cards are looked up afresh for each step, because a
 * load may replace them.
 */
#include "ui/delivery/delivery_men_screen.h"
#include "delivery_screen_fixture.h"
#include "ui/delivery/delivery_man_form_screen.h"
#include "ui/delivery/delivery_man_orders_screen.h"
#include "ui/delivery/delivery_registration.h"
#include "ui/delivery/session_orders_screen.h"
#include "ui/shell/menu_config.h"
#include "ui/shell/menu_item.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/shift_screen_hooks.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

namespace {

using Made = DeliveryScreenTest::Made;

class DeliveryMenScreenTest : public DeliveryScreenTest {
public:
    // Holds the window that list is pushed on, so list is usable only while this navigator lives;
    // openList sets both anew.
    std::unique_ptr<Navigator> navigator;
    DeliveryMenScreen* list = nullptr;

    void SetUp() override
    {
        DeliveryScreenTest::SetUp();
        // Managing delivery men needs partners.suppliers, so the tests start with a user who has
        // it.
        signIn({QStringLiteral("pos.access"), QStringLiteral("partners.suppliers")});
        // These join the partners of the base fixture. The lower-case "ahmed" is there for the
        // sort order, and Kabir has is_contractor as the text "1" instead of the number, which
        // keeps him off the list.
        store.appendRecords(
            "partners",
            {Json{{"id", 12}, {"name", "ahmed"}, {"is_contractor", 1}, {"is_active", 1}, {"identity_number", "AB-1"}},
             Json{{"id", 13}, {"name", "Zaid"}, {"is_contractor", 1}, {"is_active", 1}},
             Json{{"id", 14}, {"name", "Kabir"}, {"is_contractor", "1"}}});
    }
    // The pages go first, then the builder and the shifts hook are replaced by empty ones, since
    // both were registered with this test's graph and would otherwise outlive it.
    void TearDown() override
    {
        navigator.reset();
        MenuScreens::registerScreen(QStringLiteral("DeliveryMenScreen"), {});
        ShiftScreenHooks::setSessionOrdersBoard({});
        DeliveryScreenTest::TearDown();
    }
    FrameServices frame() { return FrameServices{graph.users, graph.notifications, graph.versions}; }

    // The list as the menu builds it, on a navigator.
    DeliveryMenScreen& openList()
    {
        // This must come before builderFor, which is asked for the builder registered here.
        registerDeliveryScreens(graph, graph.currencyFormat, frame());
        const MenuScreens::Builder build = MenuScreens::builderFor(QStringLiteral("DeliveryMenScreen"));
        EXPECT_TRUE(build);
        // The builder hands back a general widget; the cast gives null if another kind of page was
        // registered under this name.
        list = qobject_cast<DeliveryMenScreen*>(build());
        navigator = std::make_unique<Navigator>();
        navigator->push(list);
        navigator->resize(900, 700);
        navigator->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
        waitList();
        return *list;
    }
    void waitList()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isBusy(); }, 10000));
        QCoreApplication::processEvents();
    }
    // Names come in the order of the cards, so comparing the list checks the sorting too.
    QStringList shownNames() const
    {
        QStringList out;
        for (QFrame* card : list->cards()) out << card->findChild<QLabel*>(QStringLiteral("manName"))->text();
        return out;
    }
    // Finds a card by id, because two of the men are called Sami. Null means the man is not shown,
    // which the deletion test uses as its sign that he is gone.
    QFrame* cardOf(long long id) const
    {
        for (QFrame* card : list->cards()) {
            if (card->property("manId").toLongLong() == id) return card;
        }
        return nullptr;
    }
    QString emptyText() const { return list->findChild<QLabel*>(QStringLiteral("emptyText"))->text(); }
};

TEST_F(DeliveryMenScreenTest, ListsContractorsByCodeUnitsAndNarrowsThemAsTyped)
{
    openList();
    // Code units put capitals before small letters: "Z" is 90 and "a" is 97, so ahmed follows
    // Zaid. Kabir is missing because of his textual flag.
    EXPECT_EQ(shownNames(), (QStringList{"Omar", "Sami", "Sami", "Zaid", "ahmed"}));
    // Man 11 is inactive and listed all the same, marked by his avatar.
    EXPECT_NE(cardOf(11)->findChild<QLabel*>(QStringLiteral("inactiveAvatar")), nullptr);
    EXPECT_NE(cardOf(9)->findChild<QLabel*>(QStringLiteral("phoneLine")), nullptr);
    EXPECT_EQ(cardOf(10)->findChild<QLabel*>(QStringLiteral("phoneLine")), nullptr);

    QTest::keyClicks(list->searchField(), QStringLiteral("AB"));
    // The narrowing follows the typing without a known moment of completion, so the wait is for
    // the expected number of cards and the names are checked after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames().size() == 2; }, 5000));
    EXPECT_EQ(shownNames(), (QStringList{"Sami", "ahmed"}));  // motorcycle ABC 123, identity AB-1
    list->searchField()->setText(QStringLiteral("nobody"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->cards().isEmpty(); }, 5000));
    EXPECT_EQ(emptyText(), QStringLiteral("No delivery men found"));
    // The hint is hidden here, since it is the search that leaves the list empty.
    EXPECT_FALSE(list->findChild<QLabel*>(QStringLiteral("emptyHint"))->isVisibleTo(list));

    // A load shows everyone again, the text staying in the field.
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    waitList();
    EXPECT_EQ(list->cards().size(), 5);
    EXPECT_EQ(list->searchField()->text(), QStringLiteral("nobody"));
}

// A delivery man's identity number is personal data: the list, for those
// who may manage delivery men alone, shows its last four characters; the
// whole number is in the form, for them alone.
TEST_F(DeliveryMenScreenTest, IdentityNumbersShowWholeOnlyInTheFormOfAUserWithTheRight)
{
    // Looks for an entry at any depth below one top-level application. The pointer returned points
    // into the tree passed in, so that tree must stay alive while the entry is used.
    const auto menuEntry = [](const std::vector<MenuItem>& tree, const char* app, const char* id) {
        const MenuItem* found = nullptr;
        // A std::function is used because the lambda calls itself for the children, which a plain
        // auto variable could not do.
        std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
            for (const MenuItem& item : items) {
                if (item.id == QLatin1String(id)) found = &item;
                walk(item.children);
            }
        };
        for (const MenuItem& top : tree)
            if (top.id == QLatin1String(app)) walk(top.children);
        return found;
    };
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "with the right" : "without it");
        // The second user may enter purchasing but lacks partners.suppliers, so access to the
        // application alone must not offer the entry or show the list.
        signIn(allowed ? QStringList{QStringLiteral("pos.access"), QStringLiteral("partners.suppliers")}
                       : QStringList{QStringLiteral("pos.access"), QStringLiteral("purchasing.access")});
        openList();
        const std::vector<MenuItem> tree = MenuConfig::mainMenu();
        for (const auto& [app, id] :
             {std::pair{"pos_app", "delivery_service_men"}, {"purchases_app", "delivery_men"}}) {
            const MenuItem* entry = menuEntry(tree, app, id);
            ASSERT_NE(entry, nullptr) << id;
            EXPECT_EQ(MenuConfig::isOffered(*entry, graph.users), allowed) << id;
        }
        EXPECT_EQ(list->allowed(), allowed);
        EXPECT_EQ(list->newButton()->isVisibleTo(list), allowed);
        if (allowed) {
            const QString line = cardOf(9)->findChild<QLabel*>(QStringLiteral("identityLine"))->text();
            // The stored number 29801 keeps its last four characters, 9801. AB-1 has just four, so
            // all of them follow the dots.
            EXPECT_EQ(line, QStringLiteral("ID: ••••9801"));
            EXPECT_EQ(cardOf(12)->findChild<QLabel*>(QStringLiteral("identityLine"))->text(),
                      QStringLiteral("ID: ••••AB-1"));
        } else {
            EXPECT_TRUE(list->cards().isEmpty());
            EXPECT_EQ(emptyText(), QStringLiteral("You do not have permission to manage delivery men"));
        }
        // The form is built straight from the stored row, because without the right there is no
        // card to open it from. Both passes use the same row, so the difference in the field comes
        // from the user's rights.
        DeliveryManFormScreen form(DeliveryMan::fromStrictRow(*store.findRecord("partners", 9), false),
                                   graph.deliveryMenEditor);
        EXPECT_EQ(form.identityNumberField()->text(), allowed ? QStringLiteral("29801") : QStringLiteral("••••9801"));
        EXPECT_EQ(form.saveButton()->isVisibleTo(&form), allowed);
        // The second pass must build its own list for its own user, so the first list and its
        // builder are dropped here.
        navigator.reset();
        MenuScreens::registerScreen(QStringLiteral("DeliveryMenScreen"), {});
    }
}

TEST_F(DeliveryMenScreenTest, ADeleteAsksFirstAndKeepsAManOrdersName)
{
    // This order ties man 9 to a sale, which decides below that he cannot simply be deleted. Man
    // 13 has none.
    stored(Made{.deliveryManId = 9, .deliveryManName = "Sami"});
    openList();
    QTest::mouseClick(cardOf(13)->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
    auto* ask = qobject_cast<ConfirmationDialog*>(list->openDialog());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("Delete Service Provider"));
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    waitList();
    // Cancelling leaves all seven partners stored, Kabir included.
    EXPECT_EQ(store.countRecords("partners"), 7u);

    QTest::mouseClick(cardOf(13)->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
    QTest::mouseClick(qobject_cast<ConfirmationDialog*>(list->openDialog())->confirmButton(), Qt::LeftButton);
    // The missing card alone is not enough: the list must also be idle before the next button is
    // pressed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardOf(13) == nullptr && !list->isBusy(); }, 10000));
    EXPECT_EQ(SnackBar::current(list)->text(), QStringLiteral("Service provider deleted successfully"));

    // Sami's order names him: he stays, made inactive, and says so.
    QTest::mouseClick(cardOf(9)->findChild<QToolButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
    QTest::mouseClick(qobject_cast<ConfirmationDialog*>(list->openDialog())->confirmButton(), Qt::LeftButton);
    // The card has to come back with the inactive avatar, so this waits for the reloaded list and
    // not only for the deletion to end.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return cardOf(9) && cardOf(9)->findChild<QLabel*>(QStringLiteral("inactiveAvatar")); }, 10000));
    EXPECT_TRUE(SnackBar::current(list)->text().contains(QStringLiteral("made inactive")));
    EXPECT_EQ(orders.getOrderById(1)->deliveryManName, QStringLiteral("Sami"));
}

TEST_F(DeliveryMenScreenTest, PagesOpenInThePurchasingFrameAndTheShiftsBoardIsRegistered)
{
    openList();
    QTest::mouseClick(cardOf(9)->findChild<QToolButton*>(QStringLiteral("viewOrdersButton")), Qt::LeftButton);
    // The pushed page is the frame; the screen itself is its body, so it takes a second cast to
    // reach it.
    auto* frame = qobject_cast<OdooScaffold*>(navigator->top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->applicationId(), QStringLiteral("purchases_app"));
    EXPECT_EQ(frame->title(), QStringLiteral("Service Provider: Sami"));
    auto* his = qobject_cast<DeliveryManOrdersScreen*>(frame->body());
    ASSERT_NE(his, nullptr);
    // Lets the load finish before the page is popped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !his->isBusy(); }, 5000));
    navigator->pop();

    // An edit that saves reads the list again.
    QTest::mouseClick(cardOf(13)->findChild<QToolButton*>(QStringLiteral("editButton")), Qt::LeftButton);
    frame = qobject_cast<OdooScaffold*>(navigator->top());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("Edit Delivery Man"));
    auto* form = qobject_cast<DeliveryManFormScreen*>(frame->body());
    ASSERT_NE(form, nullptr);
    // Zaid was stored without an identity number or a motorcycle, so these are filled in along
    // with the new name.
    form->nameField()->lineEdit()->setText(QStringLiteral("Zaid Omar"));
    form->identityNumberField()->lineEdit()->setText(QStringLiteral("1"));
    form->motorcycleNumberField()->lineEdit()->setText(QStringLiteral("M 2"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // A successful save closes the form by itself, which brings the list back to the top.
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator->top() == list; }, 10000));
    waitList();
    EXPECT_TRUE(shownNames().contains(QStringLiteral("Zaid Omar")));

    const ShiftScreenHooks::OrdersBoard& shiftBoard = ShiftScreenHooks::sessionOrdersBoard();
    ASSERT_TRUE(shiftBoard);
    // The hook returns a bare widget without a parent, so the test takes ownership of it. The 3
    // passed in must come back as the board's session id.
    std::unique_ptr<QWidget> page(shiftBoard(3));
    auto* board = dynamic_cast<SessionOrdersScreen*>(page.get());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->sessionId(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !board->isBusy(); }, 5000));
}

}  // namespace
