/*
 * Drives the supplier return form's state against a real store, from opening to the stored return.
 * A new return goes through choosing a supplier, finding bills, using one and saving, with
 * saveStop() naming what is still lacking on the way. A stored draft opens with its own header and
 * is confirmed. Steps such as findBills and save report their end through a callback, so the tests
 * wait for each outcome before looking at the state.
 */
#include "core/purchasing/supplier_return_form_state.h"
#include "bill_actions_fixture.h"
#include "core/partners/partner_store.h"

#include "support/step_end.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

using Outcome = DocumentScreenState::Outcome;
using SaveStop = SupplierReturnFormState::SaveStop;

// The form's state over received bills of Nile Foods (partner 7), one of two suppliers.
class SupplierReturnFormStateTest : public BillActionsFixture {
public:
    PartnerStore partners{store};

    // The base fixture is set up first, then the partners table is written. Mona Adel is a
    // customer and no supplier, so the form must leave her out.
    void SetUp() override
    {
        BillActionsFixture::SetUp();
        const auto partner = [](long long id, const char* name, bool supplier) {
            return Json{{"id", id},
                        {"name", name},
                        {"is_customer", supplier ? 0 : 1},
                        {"is_supplier", supplier ? 1 : 0},
                        {"is_active", 1}};
        };
        store.writeTable("partners", {partner(5, "Mona Adel", false), partner(7, "Nile Foods", true),
                                      partner(8, "Delta Foods", true)});
    }

    // Returns the state after its first read has ended. Without that wait, the suggested number
    // and the suppliers might not be there yet.
    std::unique_ptr<SupplierReturnFormState> opened(std::optional<SupplierReturn> shown)
    {
        auto state = std::make_unique<SupplierReturnFormState>(
            std::move(shown),
            SupplierReturnFormState::Services{graph.supplierReturns, bills, partners, graph.accounting});
        EXPECT_TRUE(readEnd(*state));
        return state;
    }

    // Turns a step that ends in a callback into a plain return value.
    static Outcome ended(auto start) { return stepOutcome<Outcome>(start); }
};

TEST_F(SupplierReturnFormStateTest, ANewReturnTakesTheSuggestedNumberAndItsSupplierAndLinesBeforeASave)
{
    // The bill is received, not left as a draft, so that there are goods to send back.
    const PurchaseOrder bill = actions.receive(*storedDraft({line(kOil, "Olive oil", 10, 5)}).id);
    const std::unique_ptr<SupplierReturnFormState> state = opened(std::nullopt);
    EXPECT_TRUE(state->isNew());
    EXPECT_EQ(state->number(), QStringLiteral("RETURN/001"));
    EXPECT_TRUE(state->keepsSuggestion());
    EXPECT_EQ(state->date(), now.date());
    ASSERT_EQ(state->suppliers().size(), 2u);

    // What stops a save, step by step; a partner that is no supplier is not taken.
    EXPECT_EQ(state->saveStop(), SaveStop::noSupplier);
    // The refused choice leaves the partner empty instead of raising an error, so saveStop() would
    // still ask for a supplier.
    state->chooseSupplier(5);
    EXPECT_EQ(state->partnerId(), std::nullopt);
    state->chooseSupplier(7);
    EXPECT_EQ(state->partnerId(), 7);
    EXPECT_EQ(state->shownReturn().partnerName, QStringLiteral("Nile Foods"));
    EXPECT_EQ(state->saveStop(), SaveStop::noLines);
    EXPECT_TRUE(ended([&](auto done) { state->findBills(done); }).ok());
    ASSERT_EQ(state->returnableBills().size(), 1u);
    EXPECT_TRUE(ended([&](auto done) { state->useBill(bill, done); }).ok());
    EXPECT_EQ(state->saveStop(), std::nullopt);
    // Returns 4 of the 10 received. The stored line must show the changed quantity, not the one
    // taken from the bill.
    state->changeQuantity(0, 4);

    state->setNotes(QStringLiteral("Two torn"));
    EXPECT_TRUE(ended([&](auto done) { state->save(done); }).ok());
    const std::vector<SupplierReturn> stored = graph.supplierReturns.getReturnsByOriginalInvoiceId(*bill.id);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, QStringLiteral("RETURN/001"));
    EXPECT_EQ(stored[0].partnerId, 7);
    EXPECT_EQ(stored[0].notes, QStringLiteral("Two torn"));
    ASSERT_EQ(stored[0].lines.size(), 1u);
    EXPECT_DOUBLE_EQ(stored[0].lines[0].quantity, 4);
}

TEST_F(SupplierReturnFormStateTest, AStoredDraftOpensWithItsHeaderAndConfirmsWithTheNotesShown)
{
    const PurchaseOrder bill = actions.receive(*storedDraft({line(kOil, "Olive oil", 10, 5)}).id);
    SupplierReturn draft = *graph.supplierReturns.loadFromInvoice(*bill.id);
    draft.notes = QStringLiteral("As packed");
    // The draft is read back after it is created, so the form opens with the id and number the
    // store gave it.
    const SupplierReturn given = *graph.supplierReturns.getReturnById(graph.supplierReturns.createReturn(draft));
    const std::unique_ptr<SupplierReturnFormState> state = opened(given);
    EXPECT_FALSE(state->isNew());
    EXPECT_EQ(state->number(), given.name);
    EXPECT_FALSE(state->keepsSuggestion());
    EXPECT_EQ(state->partnerId(), 7);
    EXPECT_EQ(state->notes(), QStringLiteral("As packed"));

    state->setNotes(QStringLiteral("Checked"));
    // The spy starts after setNotes, so its count covers the confirmation alone, which must signal
    // one change.
    QSignalSpy changed(state.get(), &DocumentScreenState::changed);
    EXPECT_TRUE(ended([&](auto done) { state->confirm(done); }).ok());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state->shownReturn().state, QStringLiteral("confirmed"));
    EXPECT_EQ(state->notes(), QStringLiteral("Checked"));
    // The notes were edited but never saved separately: confirming has to store them along with
    // the new state.
    EXPECT_EQ(graph.supplierReturns.getReturnById(*given.id)->notes, QStringLiteral("Checked"));
    EXPECT_TRUE(state->offersRefund());
}

}  // namespace
