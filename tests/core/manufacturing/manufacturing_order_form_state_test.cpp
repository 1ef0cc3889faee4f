/*
 * Runs the state behind the order form on the fixture's service and store, without widgets. A test
 * opens a state, lets it read, then changes the choice, the quantity or the date and looks at the
 * check, the preview and the creation, or runs a step on a stored order. Previews and steps end
 * later, so the helpers wait for a signal or callback before results are compared. Shortages are
 * brought on by moving stock while a form is open.
 */
#include "core/manufacturing/manufacturing_order_form_state.h"
#include "manufacturing_fixture.h"

#include "support/step_end.h"

#include <QSignalSpy>
#include <QTest>
#include <array>
#include <memory>

namespace {

using State = ManufacturingOrderFormState;
using Outcome = DocumentScreenState::Outcome;

class OrderFormStateTest : public ManufacturingFixture {
public:
    // The state of the form of that order (none: a new one), once it has read.
    std::unique_ptr<State> opened(std::optional<long long> id)
    {
        auto state = std::make_unique<State>(manufacturing, id);
        EXPECT_TRUE(readEnd(*state));
        return state;
    }

    // Runs a step and waits for how it ended.
    static Outcome ended(auto start) { return stepOutcome<Outcome>(start); }

    // Chooses the recipe of that name (or types the quantity) and waits for the preview.
    template <typename Change>
    void previewAfter(State& state, Change change)
    {
        // The spy is set up before the change, since a signal sent during change() itself would
        // otherwise be missed. count() covers that case, wait() a signal that comes later.
        QSignalSpy shown(&state, &State::previewChanged);
        change();
        EXPECT_TRUE(shown.count() > 0 || shown.wait(10000));
    }
    // Finds a recipe by its bom_name, so callers need not know the order in which recipes are
    // offered. A name that is not offered gives -1, which choose() takes as no choice.
    int indexOf(const State& state, const char* recipe)
    {
        for (std::size_t i = 0; i < state.productsWithBoms().size(); ++i)
            if (JsonFields::textOr(state.productsWithBoms()[i], "bom_name", QString()) == QLatin1String(recipe))
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(OrderFormStateTest, TheButtonsFollowTheStatus)
{
    const OrdersByStatus orders = ordersOfEveryStatus();
    // create, confirm, start, produce, cancel, discard
    struct Case {
        std::optional<long long> order;
        std::array<bool, 6> shown;
    };
    // An order with a status the form does not know can still be cancelled, but nothing else; a
    // done or cancelled one offers only discard.
    const Case cases[] = {
        {std::nullopt, {true, false, false, false, false, true}},
        {orders.draft, {false, true, false, false, true, false}},
        {orders.confirmed, {false, false, true, false, true, false}},
        {orders.started, {false, false, false, true, true, false}},
        {orders.done, {false, false, false, false, false, true}},
        {orders.cancelled, {false, false, false, false, false, true}},
        {orders.unknown, {false, false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<State> state = opened(c.order);
        const State::Buttons b = state->buttons();
        EXPECT_EQ((std::array<bool, 6>{b.create, b.confirm, b.start, b.produce, b.cancel, b.discard}), c.shown)
            << c.order.value_or(0);
        // creation() is empty for the new order too, because no recipe has been chosen yet.
        EXPECT_EQ(state->isStored(), c.order.has_value());
        // Only a new order makes something of its fields.
        EXPECT_EQ(state->creation().has_value(), false);
    }
}

TEST_F(OrderFormStateTest, CreateChecksTheChoiceAndTheQuantityAndSendsWhatWasTyped)
{
    const std::unique_ptr<State> state = opened(std::nullopt);
    ASSERT_EQ(state->productsWithBoms().size(), 2u);
    EXPECT_EQ(State::choiceText(state->productsWithBoms()[1]), QStringLiteral("Cheese — Gouda"));
    EXPECT_EQ(state->quantityText(), QStringLiteral("1"));
    EXPECT_TRUE(state->check().productMissing);

    state->choose(indexOf(*state, "Classic"));
    using Problem = State::QuantityProblem;
    struct Case {
        const char* typed;
        Problem problem;
    };
    // Zero and negative quantities are refused, fractions pass. The last case also sets up what
    // follows: its 6 is the quantity that creation() and the stored order show below, so a case
    // added after it would change them.
    const Case cases[] = {
        {"", Problem::missing},    {"0", Problem::invalid}, {"-3", Problem::invalid},
        {"abc", Problem::invalid}, {"2.5", Problem::none},  {"6", Problem::none},
    };
    for (const Case& c : cases) {
        state->setQuantityText(QString::fromLatin1(c.typed));
        EXPECT_FALSE(state->check().productMissing);
        EXPECT_EQ(state->check().quantity, c.problem) << c.typed;
        EXPECT_EQ(state->creation().has_value(), c.problem == Problem::none) << c.typed;
    }

    // The name is passed on with its spaces, notes that were not typed go as none, and the day
    // becomes a time at midnight.
    state->setResponsible(QStringLiteral(" Sam "));
    state->selectScheduledDate(QDate(2026, 4, 9));
    const State::Creation creation = *state->creation();
    EXPECT_EQ(creation.bomId, classic);
    EXPECT_EQ(creation.productId, kBurger);
    EXPECT_EQ(creation.variantId, std::nullopt);
    EXPECT_DOUBLE_EQ(creation.quantity, 6.0);
    EXPECT_EQ(creation.responsible, QStringLiteral(" Sam "));
    EXPECT_EQ(creation.notes, std::nullopt);
    EXPECT_EQ(creation.scheduled, QDateTime(QDate(2026, 4, 9), QTime(0, 0)));

    EXPECT_TRUE(ended([&](auto done) { state->create(done); }).ok());
    // The fixture makes recipes but no orders, so the one just created is the only one.
    const ManufacturingOrder order = manufacturing.getManufacturingOrders().at(0);
    EXPECT_EQ(order.status, QStringLiteral("draft"));
    EXPECT_DOUBLE_EQ(order.quantityToProduce, 6.0);
    EXPECT_EQ(order.responsible, QStringLiteral(" Sam "));
    EXPECT_EQ(order.scheduledDate, QDateTime(QDate(2026, 4, 9), QTime(0, 0)));
}

TEST_F(OrderFormStateTest, ThePreviewFollowsTheChoiceAndTheQuantity)
{
    const std::unique_ptr<State> state = opened(std::nullopt);
    previewAfter(*state, [&] { state->choose(indexOf(*state, "Classic")); });
    ASSERT_EQ(state->preview().rows.size(), 2u);
    EXPECT_TRUE(state->showsPreview());

    struct Case {
        const char* typed;
        double buns;
        bool insufficient;
    };
    // A Classic takes 2 buns and 10 are on hand: 5 burgers need exactly 10, which is enough, and
    // 5.5 need 11. Text that is no number previews a quantity of 1, hence 2 buns for both empty
    // and "abc".
    const Case cases[] = {{"5", 10.0, false}, {"5.5", 11.0, true}, {"", 2.0, false}, {"abc", 2.0, false}};
    for (const Case& c : cases) {
        previewAfter(*state, [&] { state->setQuantityText(QString::fromLatin1(c.typed)); });
        EXPECT_DOUBLE_EQ(state->preview().rows[0].requiredQty, c.buns) << c.typed;
        EXPECT_EQ(state->preview().insufficient, c.insufficient) << c.typed;
    }

    // Typed quickly, the last quantity wins.
    QSignalSpy shown(state.get(), &State::previewChanged);
    // Both changes are made before the event loop runs again. The extra 100 ms after the first
    // signal give a preview for 3 time to turn up, which count() would show; the one expected is
    // for 4, with 8 buns.
    state->setQuantityText(QStringLiteral("3"));
    state->setQuantityText(QStringLiteral("4"));
    ASSERT_TRUE(shown.wait(10000));
    QTest::qWait(100);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_DOUBLE_EQ(state->preview().rows[0].requiredQty, 8.0);

    // The check reads again and says so; busy meanwhile.
    stock(kBun, -5);
    // Five buns are left where 4 burgers need 8. Busy is looked at right after the call, before
    // the event loop can bring the answer.
    const Outcome checked = ended([&](auto done) {
        state->checkAvailability(done);
        EXPECT_TRUE(state->isBusy());
    });
    EXPECT_TRUE(checked.ok());
    EXPECT_FALSE(state->isBusy());
    EXPECT_TRUE(state->preview().insufficient);

    // No choice: no preview, and nothing to tell.
    previewAfter(*state, [&] { state->choose(-1); });
    EXPECT_FALSE(state->showsPreview());
}

TEST_F(OrderFormStateTest, AReloadKeepsTheChoiceAndAStoredOrderShowsItsStock)
{
    const std::unique_ptr<State> creating = opened(std::nullopt);
    creating->choose(indexOf(*creating, "Cheddar melt"));
    QSignalSpy read(creating.get(), &DocumentScreenState::loaded);
    creating->load({});
    EXPECT_TRUE(creating->isLoading());
    ASSERT_TRUE(read.wait(10000));
    EXPECT_EQ(creating->chosenIndex(), indexOf(*creating, "Cheddar melt"));
    // The days offered run from today a year ahead; an earlier choice opens on today.
    creating->selectScheduledDate(kNow.date().addDays(-3));
    EXPECT_EQ(creating->dayRange().selected, kNow.date());
    EXPECT_EQ(creating->dayRange().first, kNow.date());
    EXPECT_EQ(creating->dayRange().last, kNow.date().addDays(365));

    // An order of 2 needs 12 buns, 2 cheese and 2 of product 88, which is not in the catalogue and
    // so has none available.
    const long long recipe = recipes.saveRecipe(
        recipeOf(QStringLiteral("Big"), kBurger, {lineOf(kBun, 6), lineOf(kCheese, 1), lineOf(88, 1)}));
    const long long id = manufacturing.createManufacturingOrder(recipe, kBurger, std::nullopt, 2,
                                                                QDateTime(QDate(2026, 4, 20), QTime(0, 0)),
                                                                QStringLiteral("Sam"), QStringLiteral("Hot"));
    const std::unique_ptr<State> stored = opened(id);
    EXPECT_EQ(stored->quantityText(), QStringLiteral("2.0"));
    EXPECT_EQ(stored->scheduledDate(), QDate(2026, 4, 20));
    EXPECT_EQ(stored->responsible(), QStringLiteral("Sam"));
    EXPECT_EQ(stored->notes(), QStringLiteral("Hot"));
    // The date of a stored order is fixed in the form: choosing another day leaves it as it was.
    stored->selectScheduledDate(QDate(2026, 5, 1));
    EXPECT_EQ(stored->scheduledDate(), QDate(2026, 4, 20));

    struct Line {
        double required;
        double available;
        bool sufficient;
    };
    // Buns fall short, 12 against 10. Cheese has 7, 4 of its own and 3 of its cheddar variant,
    // against the 2 needed.
    const Line lines[] = {{12.0, 10.0, false}, {2.0, 7.0, true}, {2.0, 0.0, false}};
    std::vector<State::Component> shown = stored->components();
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_DOUBLE_EQ(shown[i].line.quantityRequired, lines[i].required) << i;
        EXPECT_DOUBLE_EQ(shown[i].available, lines[i].available) << i;
        EXPECT_EQ(shown[i].sufficient, lines[i].sufficient) << i;
        EXPECT_FALSE(shown[i].consumed);
    }
    // Two more buns make exactly the 12 needed, so the first line turns sufficient once the
    // components are read again.
    stock(kBun, 2);
    QSignalSpy refreshed(stored.get(), &State::componentsChanged);
    EXPECT_TRUE(ended([&](auto done) { stored->refreshComponents(done); }).ok());
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(stored->components()[0].sufficient);
}

TEST_F(OrderFormStateTest, TheStepsMoveTheStoredOrderAndFailuresCarryTheStoresWords)
{
    const long long id = classicOrder(2);
    const std::unique_ptr<State> state = opened(id);
    EXPECT_TRUE(ended([&](auto done) { state->act(State::Step::confirm, done); }).ok());
    EXPECT_EQ(statusNow(id), QStringLiteral("confirmed"));

    // A step does not start while another runs.
    std::optional<Outcome> second;
    const Outcome first = ended([&](auto done) {
        state->act(State::Step::start, done);
        EXPECT_TRUE(state->isBusy());
        // Asked for while start is still running, cancel is dropped: its callback is not called
        // and the order ends in progress, not cancelled. The callback keeps a reference to second,
        // which is therefore declared outside the lambda.
        state->act(State::Step::cancel, [&second](const Outcome& o) { second = o; });
    });
    EXPECT_TRUE(first.ok());
    EXPECT_FALSE(second.has_value());
    EXPECT_EQ(statusNow(id), QStringLiteral("in_progress"));

    stock(kBun, -7);
    // Ten buns less 7 leave 3, one short of the 4 that two burgers take. The refusal leaves the
    // state idle, so the same step can run again when the stock is back.
    const Outcome refused = ended([&](auto done) { state->act(State::Step::produce, done); });
    EXPECT_EQ(refused.kind, Outcome::Kind::failed);
    EXPECT_EQ(refused.message, QStringLiteral("Insufficient quantity for Bun. Required: 4.0, Available: 3.0"));
    EXPECT_FALSE(state->isBusy());

    stock(kBun, 7);
    EXPECT_TRUE(ended([&](auto done) { state->act(State::Step::produce, done); }).ok());
    EXPECT_EQ(statusNow(id), QStringLiteral("done"));
    // A second state reads the finished order afresh and finds its lines marked as consumed.
    const std::unique_ptr<State> done = opened(id);
    EXPECT_TRUE(done->components()[0].consumed);
}

}  // namespace
