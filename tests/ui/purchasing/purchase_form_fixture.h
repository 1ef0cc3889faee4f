/*
 * Prepares a repeatable world for purchasing screens: a controlled clock, a filled store, a
 * signed-in user and a navigator to show pages in. SetUp writes the rows directly into the store's
 * tables, and the services built on that store are then passed to the form through services(). A
 * test normally calls open, which builds the form, frames it and waits for its load. TearDown
 * undoes the shared parts, above all the clock, which would otherwise still read from a destroyed
 * fixture.
 */
#pragma once

#include "core/catalog/catalog_services.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/inventory/inventory_services.h"
#include "core/partners/partner_store.h"
#include "core/purchasing/purchasing_services.h"
#include "core/shell/shell_services.h"
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "ui/purchasing/purchase_order_form_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/users/users_fixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

// The bill form over a graph with purchasing, the catalogue and the shell:
// units Unit and Dozen (one category) and kg (another), the catalogue's 15 %
// VAT, two suppliers and a customer, tea (a barcode, an internal reference
// and a dozen's barcode), cheese sold by weight and mint, an administrator
// signed in, and a navigator in a window. The clock stands still unless a
// test moves it (tick).
class PurchaseFormFixture
    : public UsersFixtureOf<PurchasingServices, CatalogServices, InventoryServices, ShellServices> {
protected:
    // The clock reads this field at each call, so changing it takes effect at once.
    QDateTime now{QDate(2026, 3, 2), QTime(12, 0)};
    PartnerStore partners{store};
    Navigator navigator;

    // These ids are the ones SetUp gives the product rows, so lines built in tests point at stored
    // products.
    static constexpr long long kTea = 1;
    static constexpr long long kCheese = 2;
    static constexpr long long kMint = 3;

    void SetUp() override
    {
        // Installed before anything is stored, so that setup also runs on the fixed time.
        Clock::set([this] { return now; });
        store.initialize();
        UsersFixtureOf::SetUp();
        // The ratio counts base units within a category: 2 Dozen stand for 24 Unit. The kg row has
        // its own category, so it has no such relation to the other two.
        store.writeTable("product_uom",
                         {Json{{"id", 1}, {"name", "Unit"}, {"category_id", 1}, {"conversion_ratio", 1.0}},
                          Json{{"id", 2}, {"name", "Dozen"}, {"category_id", 1}, {"conversion_ratio", 12.0}},
                          Json{{"id", 3}, {"name", "kg"}, {"category_id", 2}, {"conversion_ratio", 1.0}}});
        store.writeTable("taxes", {Json{{"id", 1},
                                        {"name", "VAT 15%"},
                                        {"amount", 15.0},
                                        {"amount_type", "percent"},
                                        {"type_tax_use", "purchase"}}});
        store.writeTable("partners", {partnerRow(5, "Mona Adel", false), partnerRow(7, "Nile Supplies", true),
                                      partnerRow(8, "Delta Foods", true)});
        // The three rows differ on purpose in what they carry. Tea has a second barcode that leads
        // to unit 2, Cheese is kept and bought in unit 3, and Mint has no barcode and no
        // uom_po_id. Mint's price is also a JSON integer where the others are decimals, so readers
        // have to accept both.
        store.writeTable(
            "products",
            {Json{{"id", kTea},
                  {"name", "Tea"},
                  {"barcode", "6221000000017"},
                  {"default_code", "TEA-1"},
                  {"standard_price", 10.0},
                  {"uom_id", 1},
                  {"uom_po_id", 1},
                  {"can_be_purchased", 1},
                  {"uom_barcodes",
                   Json::array({Json{{"barcode", "6221000000024"}, {"uomId", 2}, {"uomName", "Dozen"}}})}},
             Json{{"id", kCheese},
                  {"name", "Cheese"},
                  {"is_scale_product", true},
                  {"scale_code", "12345"},
                  {"standard_price", 80.0},
                  {"uom_id", 3},
                  {"uom_po_id", 3},
                  {"can_be_purchased", 1}},
             Json{{"id", kMint}, {"name", "Mint"}, {"standard_price", 5}, {"uom_id", 1}, {"can_be_purchased", 1}}});
        // The user has to exist before signing in by that name.
        addAdmin();
        signIn(QStringLiteral("admin"));
        navigator.resize(1100, 720);
    }
    void TearDown() override
    {
        // The window is hidden while the services behind its pages are still up. The clock is
        // reset last, so the base teardown still runs on the fixed time.
        navigator.hide();
        UsersFixtureOf::TearDown();
        Clock::reset();
    }

    // A partner made here is either a supplier or a customer, not both, so the flag alone decides
    // which of the two lists it belongs in.
    static Json partnerRow(long long id, const char* name, bool supplier)
    {
        return Json{{"id", id},
                    {"name", name},
                    {"is_customer", supplier ? 0 : 1},
                    {"is_supplier", supplier ? 1 : 0},
                    {"is_active", 1}};
    }

    PurchaseOrderFormScreen::Services services()
    {
        // The form, its product picker and the product form inside that picker are wired to the
        // same graph and store, so they work on the same data.
        return PurchaseOrderFormScreen::Services{
            graph.purchaseOrders,
            store,
            partners,
            graph.products,
            graph.settings,
            graph.cloudOperations,
            graph.signedInUser,
            graph.currencyFormat,
            ProductPickerDialog::Services{
                ProductTemplateFormScreen::Services{store, graph.products, graph.legacyDatabase, graph.images, users,
                                                    graph.settings, graph.currencyFormat, graph.productMoves,
                                                    graph.notifications, graph.versions},
                graph.currencyFormat},
            frameServices()};
    }

    // The form in a frame, as the only page of the shown navigator, once it has loaded.
    PurchaseOrderFormScreen* framed(PurchaseOrderFormScreen* form)
    {
        navigator.push(new OdooScaffold(QStringLiteral("Purchase Orders"), QStringLiteral("purchases_app"), form,
                                        frameServices()));
        navigator.show();
        // These waits run the event loop, which loading needs to make progress. A timeout fails
        // the test without stopping it, and the form is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isLoading(); }, 5000));
        return form;
    }
    // Without arguments the form receives no order and no lines; passing an order opens the form
    // on that one.
    PurchaseOrderFormScreen* open(std::optional<PurchaseOrder> order = std::nullopt,
                                  std::vector<PurchaseOrderLine> lines = {})
    {
        return framed(new PurchaseOrderFormScreen(std::move(order), std::move(lines), services()));
    }

    // Moves only the fake clock: after tick(1500) it reads 12:00:01.500 if it stood at noon. No
    // real time passes, so running Qt timers are not advanced.
    void tick(int ms) { now = now.addMSecs(ms); }

    // Builds a picker item in memory and stores nothing. Having a templateId makes it a variant,
    // whatever the id's value, and the one unit given serves for both stock and purchase.
    static ProductItem pickable(long long id, const char* name, double cost, long long unit = 1,
                                std::optional<long long> templateId = std::nullopt)
    {
        ProductItem i;
        i.id = id;
        i.name = QString::fromUtf8(name);
        i.type = QString::fromLatin1(templateId ? ProductItem::kVariant : ProductItem::kProduct);
        i.productTmplId = templateId;
        i.standardPrice = cost;
        i.uomId = unit;
        i.uomPoId = unit;
        return i;
    }
};
