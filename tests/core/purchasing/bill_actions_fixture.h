/*
 * Builds a seeded purchasing graph for a test and supplies the tools to drive it: makers of lines
 * and bills, row counts, and write failures that can be switched on and off. SetUp fixes the clock
 * and fills the tables; a test then goes from line to storedDraft to an action. To test a rollback
 * it takes counts, calls failWrites, runs the action through failureOf, compares counts again and
 * calls mendWrites if the table is needed afterwards. The service references belong to the same
 * graph as the store, so seeded rows are what the actions work on.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/data/sqlite_database.h"
#include "core/purchasing/purchasing_services.h"
#include "core/users/user.h"
#include "support/log_capture.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

// The purchasing part of the graph on a fresh folder: the default chart and
// journals, two units (Unit, and Dozen of 12), a bottle of oil in units and a
// T-shirt template with its large variant, the methods Cash and Bank, an
// administrator signed in; the clock fixed.
class BillActionsFixture : public ::testing::Test {
public:
    const QDateTime now{QDate(2026, 3, 2), QTime(12, 0)};

    // Must stay above the references below: members are initialized in declaration order, and
    // these bind to parts of the graph.
    TestGraph<PurchasingServices> graph;
    SimpleDatabaseService& store = graph.store;
    PurchaseOrderService& bills = graph.purchaseOrders;
    PurchaseOrderActions& actions = graph.purchaseOrderActions;
    ReconciliationService& reconciliations = graph.reconciliations;
    PaymentService& payments = graph.payments;
    LogCapture log;

    // 1 and 4 are rows of products, while 41 is a row of product_variants whose product_tmpl_id is
    // 4; a line for the large shirt therefore takes both kShirt and kShirtLarge.
    static constexpr long long kOil = 1;
    static constexpr long long kShirt = 4;
    static constexpr long long kShirtLarge = 41;
    static constexpr long long kUnit = 1;
    static constexpr long long kDozen = 2;

    void SetUp() override
    {
        Clock::setFixed(now);
        store.initialize();
        graph.accounting.initDefaultData();
        store.writeTable("product_uom", {Json{{"id", kUnit},
                                              {"name", "Unit"},
                                              {"category_id", 1},
                                              {"conversion_ratio", 1.0},
                                              {"uom_type", "reference"}},
                                         Json{{"id", kDozen},
                                              {"name", "Dozen"},
                                              {"category_id", 1},
                                              {"conversion_ratio", 12.0},
                                              {"uom_type", "bigger"}}});
        // The oil starts at 5 on hand with no move behind it, so a test can tell a quantity
        // rebuilt from moves from one added to the 5.
        store.writeTable(
            "products",
            {Json{{"id", kOil}, {"name", "Olive oil"}, {"type", "consu"}, {"uom_id", kUnit}, {"qty_available", 5}},
             Json{{"id", kShirt}, {"name", "T-shirt"}, {"type", "consu"}, {"uom_id", kUnit}}});
        store.writeTable("product_variants",
                         {Json{{"id", kShirtLarge}, {"name", "T-shirt (L)"}, {"product_tmpl_id", kShirt}}});
        // Bank is stored with is_active 0, which lets tests pay with an inactive method and look
        // for it among the listed ones.
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Bank"}, {"type", "bank"}, {"is_active", 0}}});
        // No single access right is set; isAdmin alone lets the actions through.
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.isAdmin = true;
        graph.signedInUser.set(admin);
    }
    // The clock is fixed through static calls, so the setting would outlive this object and reach
    // later tests if it were not reset.
    void TearDown() override { Clock::reset(); }

    // Works out the amounts from quantity and price: 2 at 60 with tax 18 gives a subtotal of 120
    // and a total of 138. The tax is an amount for the whole line, not a rate. With a variant,
    // name serves as both product and variant name.
    static PurchaseOrderLine line(long long product, const QString& name, double qty, double price, double tax = 0,
                                  std::optional<long long> unit = kUnit, std::optional<long long> variant = {})
    {
        PurchaseOrderLine l;
        l.productId = product;
        l.productName = name;
        l.variantId = variant;
        if (variant) l.variantName = name;
        l.quantity = qty;
        l.productUom = unit;
        l.priceUnit = price;
        l.priceSubtotal = qty * price;
        l.priceTax = tax;
        l.priceTotal = qty * price + tax;
        return l;
    }

    // A draft of the supplier Nile Foods (partner 7) with these lines, totals summed, stored.
    PurchaseOrder storedDraft(std::vector<PurchaseOrderLine> lines)
    {
        PurchaseOrder b;
        b.name = bills.generateOrderNumber();
        b.partnerId = 7;
        b.partnerName = QStringLiteral("Nile Foods");
        b.orderDate = now;
        b.lines = std::move(lines);
        // amountTotal is summed from totals that already include tax, so amountTax is a part of it
        // and not an addition to it.
        for (const auto& l : b.lines) {
            b.amountTotal += l.priceTotal;
            b.amountTax += l.priceTax;
        }
        // Reads the bill back so that callers get its id and the stored values; the dereference
        // needs the insert to have succeeded.
        return *bills.getOrderById(bills.createOrder(b));
    }

    // One oil at a price of total, without tax, makes the bill's amount equal to total.
    PurchaseOrder receivedBill(double total)
    {
        return actions.receive(*storedDraft({line(kOil, "Olive oil", 1, total)}).id);
    }

    PaymentMethod method(long long id = 1)
    {
        PaymentMethod m;
        m.id = id;
        m.name = id == 1 ? QStringLiteral("Cash") : QStringLiteral("Bank");
        return m;
    }

    // Compared before and after a failed action to show that it left no rows behind. It notices
    // added or removed rows, not changed ones, so a bill's state has to be checked separately.
    std::map<std::string, std::size_t> counts()
    {
        std::map<std::string, std::size_t> out;
        for (const char* t : {"product_moves", "journal_entries", "payments", "payment_reconciliations"})
            out[t] = store.countRecords(t);
        return out;
    }

    // A trigger aborts the chosen kind of write inside SQLite, so the failure arises in the middle
    // of the action's real work. The trigger is named after the table alone, so mendWrites must
    // run before the same table is failed again, even for another event.
    void failWrites(const std::string& table, const std::string& event = "INSERT")
    {
        (void)store.countRecords(table);  // the table exists
        store.appDb().sql().exec("CREATE TRIGGER fail_" + table + " BEFORE " + event + " ON " + table +
                                 " BEGIN SELECT RAISE(ABORT, 'the disk said no'); END");
    }
    void mendWrites(const std::string& table) { store.appDb().sql().exec("DROP TRIGGER IF EXISTS fail_" + table); }

    // Runs fn and gives the message it failed with; empty when it did not fail.
    template <typename Fn>
    static QString failureOf(Fn&& fn)
    {
        // The result of fn is dropped. Only exceptions derived from std::exception are turned into
        // text; others go on to the test.
        try {
            fn();
        } catch (const std::exception& e) {
            return PosError::messageOf(e);
        }
        return {};
    }
};
