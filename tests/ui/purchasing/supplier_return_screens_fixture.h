/*
 * Prepares the data and opens the pages that the supplier return tests share. A bill is stored and
 * received, a draft return is drawn on what the bill still leaves, and the list or the form is
 * then pushed on the navigator over the same graph, so a screen shows what the test has stored.
 * The openers wait for the first load, and settle waits for the later steps of the form.
 */
#pragma once

#include "bill_screens_fixture.h"
#include "ui/purchasing/supplier_return_form_screen.h"
#include "ui/purchasing/supplier_returns_screen.h"

// The supplier return list and form over the bill screens' graph: received
// bills of Nile Supplies to draw returns on.
class SupplierReturnScreensFixture : public BillScreensFixture {
protected:
    SupplierReturnScreenServices returnServices()
    {
        return SupplierReturnScreenServices{graph.supplierReturns, graph.purchaseOrders, partners,
                                            graph.accounting,      graph.currencyFormat, frameServices()};
    }

    PurchaseOrder receivedBill(std::vector<PurchaseOrderLine> lines, const QDateTime& date = {})
    {
        // The bill is stored as a draft and then goes through the receive action, so it gets
        // whatever receiving does and not just the state's name. The bill that comes back is the
        // one after that step.
        return graph.purchaseOrderActions.receive(*storedBill(std::move(lines), "draft", date).id);
    }

    // A stored draft return of the bill's lines with these quantities.
    SupplierReturn storedReturn(const PurchaseOrder& bill, const std::vector<double>& quantities)
    {
        SupplierReturn r = *graph.supplierReturns.loadFromInvoice(*bill.id);
        const auto left = graph.supplierReturns.remainingOf(*bill.id);
        // quantities[i] belongs to line i of this narrowed list, not of the bill. A shorter vector
        // leaves the later lines at the quantity they were loaded with; a longer one would point
        // past the lines.
        r.lines = SupplierReturnService::returnableLines(r.lines, left);
        for (std::size_t i = 0; i < quantities.size(); ++i)
            SupplierReturnService::changeQuantity(r, left, i, quantities[i]);
        // Read back by its id, so the caller gets the record as stored, with the id and number
        // that later steps need.
        return *graph.supplierReturns.getReturnById(graph.supplierReturns.createReturn(r));
    }

    SupplierReturnsScreen* openReturns()
    {
        auto* list = new SupplierReturnsScreen(returnServices());
        navigator.push(new OdooScaffold(QStringLiteral("Supplier Returns"), QStringLiteral("purchases_app"), list,
                                        frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
        return list;
    }

    // With std::nullopt the form starts a new return; with a value it shows that return.
    SupplierReturnFormScreen* openReturnForm(std::optional<SupplierReturn> shown)
    {
        auto* form = new SupplierReturnFormScreen(std::move(shown), returnServices());
        navigator.push(
            new OdooScaffold(QStringLiteral("Return"), QStringLiteral("purchases_app"), form, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
        return form;
    }

    // Runs a step of the form that ends off the UI thread and waits for it.
    static void settle(SupplierReturnFormScreen* form, const std::function<void()>& step)
    {
        // The spy must exist before the step runs. A step may emit settled within the call, and
        // wait would then time out because it counts only later signals; hence the check for an
        // empty spy first.
        QSignalSpy settled(form, &SupplierReturnFormScreen::settled);
        step();
        if (settled.isEmpty()) {
            EXPECT_TRUE(settled.wait(5000));
        }
    }
};
