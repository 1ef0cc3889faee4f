/*
 * Drives the state of one sale order's detail screen through its stages and checks what it offers,
 * stores and signals. The plain stage rules are tried on orders held in memory only, while tests
 * that move, edit or delete first store an order through the service the state itself uses and
 * then compare the results. Loads, saves and moves end later, from the event loop, so the
 * fixture's helpers start a step, wait for its end and hand back the outcome. Such tests let the
 * load finish before they move the state.
 */
#include "core/sales/sale_order_details_state.h"
#include "core/sales/sale_order_service.h"
#include "invoice_fixture.h"
#include "support/step_end.h"

#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace {

class SaleOrderDetailsStateTest : public InvoiceFixture {
protected:
    using Outcome = DocumentScreenState::Outcome;
    using Move = SaleOrderDetailsState::Move;

    // This is the service of the fixture's own graph, so a read through it sees what the state
    // under test has stored.
    SaleOrderService& orders = graph.saleOrders;

    // Without an argument the PDF maker is an empty function, which gives a state that offers no
    // printing.
    SaleOrderDetailsState::Services services(SaleOrderDetailsState::MakePdf makePdf = {})
    {
        return {orders, invoices, store, std::move(makePdf)};
    }

    static SaleOrderLine orderLine(double qty, double price)
    {
        SaleOrderLine l;
        l.productId = kWrap;
        l.productName = QStringLiteral("Falafel wrap");
        l.quantity = qty;
        l.uomId = 1;
        l.priceUnit = price;
        l.recompute();
        return l;
    }

    // The stage goes straight into the new order, without the moves that normally lead to it. The
    // order is returned as read back, because the tests need its stored id and number.
    SaleOrder storedOrder(std::vector<SaleOrderLine> lines, const char* stage = SaleOrder::kQuotation)
    {
        SaleOrder o;
        o.partnerId = 5;
        o.partnerName = QStringLiteral("Mona");
        o.orderDate = now;
        o.stage = QString::fromLatin1(stage);
        o.lines = std::move(lines);
        o.sumLines();
        return *orders.getOrderById(orders.createOrder(o, SaleOrderService::Numbering::TakeNext));
    }

    static void started(SaleOrderDetailsState& state)
    {
        // The spy has to be connected before the start. Its wait() counts only a signal that
        // arrives while it waits, so the load must end from the event loop and not inside start().
        QSignalSpy loaded(&state, &DocumentScreenState::loaded);
        state.start();
        EXPECT_TRUE(loaded.wait(5000));
        EXPECT_FALSE(state.isLoading());
    }

    static Outcome moved(SaleOrderDetailsState& state, Move move)
    {
        // If the end never comes, the empty result becomes a refusal, so a check for ok() fails
        // instead of reading a missing value.
        return stepEnd<Outcome>([&](auto ended) { state.move(move, ended); }).value_or(Outcome::refused());
    }
};

}  // namespace

TEST_F(SaleOrderDetailsStateTest, TheButtonsFollowTheStage)
{
    struct Case {
        const char* stage;
        bool confirm, createInvoice, cancel, reset, editable;
    };
    // The screen is stricter than the service: the service also invoices a quotation and accepts
    // cancelling a cancelled order, but neither is offered here.
    const Case cases[] = {
        {SaleOrder::kQuotation, true, false, true, false, true},
        {SaleOrder::kOrder, false, true, true, false, false},
        {SaleOrder::kCancelled, false, false, false, true, false},
        {SaleOrder::kInvoiceCreated, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SaleOrder order;
        order.stage = QString::fromLatin1(c.stage);
        const SaleOrderDetailsState state(order, services());
        EXPECT_EQ(state.offersConfirm(), c.confirm) << c.stage;
        EXPECT_EQ(state.offersCreateInvoice(), c.createInvoice) << c.stage;
        EXPECT_EQ(state.offersCancel(), c.cancel) << c.stage;
        EXPECT_EQ(state.offersReset(), c.reset) << c.stage;
        EXPECT_EQ(state.linesEditable(), c.editable) << c.stage;
        EXPECT_FALSE(state.offersPrint());
    }
    // Printing hangs on a PDF maker being given; the loop above gave none at any stage.
    EXPECT_TRUE(SaleOrderDetailsState({}, services([](const SaleOrder&) { return QString(); })).offersPrint());
}

TEST_F(SaleOrderDetailsStateTest, EachMoveIsOfferedAskedAndEndedByItsOwnRule)
{
    struct Case {
        Move move;
        bool asked, failureShown;
        const char* offeredIn;  // a stage that offers it
    };
    const Case cases[] = {
        {Move::confirm, true, true, SaleOrder::kQuotation},
        {Move::createInvoice, true, true, SaleOrder::kOrder},
        {Move::cancel, true, false, SaleOrder::kOrder},
        {Move::resetToDraft, false, false, SaleOrder::kCancelled},
    };
    for (const Case& c : cases) {
        const auto at = static_cast<int>(c.move);
        EXPECT_EQ(SaleOrderDetailsState::asksFirst(c.move), c.asked) << at;
        EXPECT_EQ(SaleOrderDetailsState::showsFailure(c.move), c.failureShown) << at;
        for (const char* stage :
             {SaleOrder::kQuotation, SaleOrder::kOrder, SaleOrder::kCancelled, SaleOrder::kInvoiceCreated}) {
            SaleOrder order;
            order.stage = QString::fromLatin1(stage);
            const SaleOrderDetailsState state(order, services());
            // The last branch stands for resetToDraft, so a move added to the enum needs a branch
            // of its own here.
            const bool offered = c.move == Move::confirm         ? state.offersConfirm()
                                 : c.move == Move::createInvoice ? state.offersCreateInvoice()
                                 : c.move == Move::cancel        ? state.offersCancel()
                                                                 : state.offersReset();
            EXPECT_EQ(state.offers(c.move), offered) << at << " " << stage;
            // Only invoicing an order already marked as invoiced is turned down ahead of the
            // question. Other moves the stage does not offer, such as confirming a cancelled
            // order, answer false.
            EXPECT_EQ(state.refusedBeforeAsking(c.move),
                      c.move == Move::createInvoice && order.is(SaleOrder::kInvoiceCreated))
                << at << " " << stage;
            EXPECT_TRUE(state.canMove());
        }
        SaleOrder offering;
        offering.stage = QString::fromLatin1(c.offeredIn);
        // The comparison above would also pass if both sides said no everywhere, so one stage that
        // must offer the move is checked outright.
        EXPECT_TRUE(SaleOrderDetailsState(offering, services()).offers(c.move)) << at;
    }
}

TEST_F(SaleOrderDetailsStateTest, NoMoveStartsWhileOneRuns)
{
    SaleOrderDetailsState state(storedOrder({orderLine(2, 5)}), services());
    started(state);
    std::optional<Outcome> first;
    state.move(Move::confirm, [&](const Outcome& outcome) { first = outcome; });
    EXPECT_FALSE(state.canMove());
    int second = 0;
    // The second move is dropped without a word: its callback is not run, not even with a refusal,
    // so the counter stays at zero.
    state.move(Move::cancel, [&](const Outcome&) { ++second; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 5000));
    EXPECT_TRUE(first->ok());
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(state.canMove());
    EXPECT_TRUE(state.order().is(SaleOrder::kOrder));
}

TEST_F(SaleOrderDetailsStateTest, AQuotationIsConfirmedThenInvoicedAndShowsTheOrderAsStored)
{
    SaleOrderDetailsState state(storedOrder({orderLine(2, 5)}), services());
    started(state);
    // Spied only after the load, so the count below holds nothing but the confirm's single signal.
    QSignalSpy changed(&state, &DocumentScreenState::changed);
    EXPECT_TRUE(moved(state, Move::confirm).ok());
    EXPECT_TRUE(state.order().is(SaleOrder::kOrder));
    EXPECT_FALSE(state.isBusy());
    EXPECT_EQ(changed.count(), 1);
    // The move the stage no longer allows is refused, and nothing changes.
    EXPECT_EQ(moved(state, Move::resetToDraft).kind, Outcome::Kind::refused);
    EXPECT_TRUE(state.order().is(SaleOrder::kOrder));
    EXPECT_TRUE(moved(state, Move::createInvoice).ok());
    EXPECT_TRUE(state.isInvoiced());
    EXPECT_TRUE(state.order().invoiceId);
}

// The line edits are stored one after another, and a stage move waits for them.
TEST_F(SaleOrderDetailsStateTest, EditsAreStoredInOrderBeforeAMove)
{
    SaleOrderDetailsState state(storedOrder({orderLine(2, 5), orderLine(1, 3)}), services());
    started(state);
    QSignalSpy lines(&state, &SaleOrderDetailsState::linesChanged);
    QSignalSpy total(&state, &SaleOrderDetailsState::totalChanged);
    // lines() gives access to the state's own lines, so the edit is made in place and the amounts
    // must be recomputed before the save.
    state.lines()[0]->quantity = 4;
    state.lines()[0]->recompute();
    state.saveLines({});
    // The line leaves the state's list and linesChanged fires at once, without waiting for the
    // save.
    state.removeLine(1, {});
    EXPECT_EQ(lines.count(), 1);
    EXPECT_EQ(state.lines().size(), 1u);
    EXPECT_TRUE(moved(state, Move::confirm).ok());
    EXPECT_EQ(state.pendingSaves(), 0);
    EXPECT_EQ(total.count(), 1);  // once no later save waited
    // Read from the service rather than the state: 4 × 5 = 20, and the removed line's 3 no longer
    // counts.
    const SaleOrder stored = *orders.getOrderById(*state.order().id);
    ASSERT_EQ(stored.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(stored.lines[0].quantity, 4);
    EXPECT_DOUBLE_EQ(stored.amountTotal, 20);
    // An order's lines are not edited.
    state.removeLine(0, {});
    EXPECT_EQ(state.lines().size(), 1u);
}

TEST_F(SaleOrderDetailsStateTest, TheInvoiceTheOrderNamesIsReadAsItStarts)
{
    SaleOrder order = storedOrder({orderLine(1, 5)}, SaleOrder::kOrder);
    ASSERT_TRUE(orders.createInvoiceFromOrder(*order.id));
    // Invoicing writes the invoice id to the stored order, not to this copy, so the order is read
    // again before the state gets it.
    order = *orders.getOrderById(*order.id);
    SaleOrderDetailsState state(order, services());
    EXPECT_TRUE(state.isLoading());
    started(state);
    ASSERT_TRUE(state.invoice());
    EXPECT_EQ(state.invoice()->id, order.invoiceId);
}

TEST_F(SaleOrderDetailsStateTest, DeleteAndPdfTellTheirEnds)
{
    // The maker only builds a path and writes no file, which is enough to show that its result
    // comes back as the outcome's message.
    SaleOrderDetailsState state(storedOrder({orderLine(1, 5)}),
                                services([](const SaleOrder& o) { return QStringLiteral("/tmp/") + o.name; }));
    started(state);
    const auto pdf = stepEnd<Outcome>([&](auto ended) { state.makePdf(ended); });
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->message, QStringLiteral("/tmp/") + state.order().name);
    EXPECT_TRUE(stepEnd<Outcome>([&](auto ended) { state.deleteOrder(ended); }).value_or(Outcome::refused()).ok());
    EXPECT_EQ(store.countRecords(SaleOrderService::kTable), 0u);
}
