#pragma once

#include "../shell/shell_fixture.h"
#include "core/catalog/catalog_services.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/l10n/localizations_scope.h"
#include "ui/inventory/stock_adjustment_reports_screen.h"
#include "ui/inventory/stock_adjustment_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/snack_bar.h"

#include <QTest>
#include <QThreadPool>

// The stock count's screens over a store on a temporary folder: template 1
// "Shirt" with its variants 10 "Shirt S" (SH-S, 5 on hand, cost 2) and 11
// "Shirt L" (none on hand), 2 "Cap" (CAP, 5 on hand, cost 3.5) and the
// consumable 3 "Soap"; every quantity on hand comes from a move. A user with
// the count's right is signed in; a navigator shows the screens.
class StockCountFixture : public ShellFixtureOf<CatalogServices, InventoryServices> {
protected:
    void SetUp() override
    {
        store.writeTable("products",
                         {Json{{"id", 1}, {"name", "Shirt"}, {"type", "product"}},
                          Json{{"id", 2}, {"name", "Cap"}, {"default_code", "CAP"}, {"standard_price", 3.5}},
                          Json{{"id", 3}, {"name", "Soap"}, {"type", "consu"}}});
        store.writeTable("product_variants", {Json{{"id", 10},
                                                   {"product_tmpl_id", 1},
                                                   {"name", "Shirt S"},
                                                   {"default_code", "SH-S"},
                                                   {"standard_price", 2}},
                                              Json{{"id", 11}, {"product_tmpl_id", 1}, {"name", "Shirt L"}}});
        ProductMoveService::MoveOptions variant;
        variant.variantId = 10;
        graph.productMoves.createMove(QStringLiteral("purchase"), std::nullopt, 1, QStringLiteral("Shirt"), 5, variant);
        graph.productMoves.createMove(QStringLiteral("purchase"), std::nullopt, 2, QStringLiteral("Cap"), 5);
        signIn(QStringLiteral("counter"), {QString::fromLatin1(StockAdjustmentScreen::kRight)});
        navigator.resize(1280, 720);
    }
    void TearDown() override
    {
        // Loads and saves still running use the fixture's stores: they end first.
        QThreadPool::globalInstance()->waitForDone(30000);
        navigator.hide();
        ShellFixtureOf::TearDown();
    }

    StockAdjustmentScreen::Services services()
    {
        return StockAdjustmentScreen::Services{store, counts, users, graph.currencyFormat, frameServices(), {}, {}};
    }

    StockAdjustmentScreen* openCount(std::optional<long long> productId = std::nullopt,
                                     std::optional<long long> variantId = std::nullopt)
    {
        auto* screen = new StockAdjustmentScreen(services(), productId, variantId);
        navigator.push(screen);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
        return screen;
    }
    StockAdjustmentReportsScreen* openReports()
    {
        auto* screen = new StockAdjustmentReportsScreen({counts, graph.currencyFormat});
        navigator.push(screen);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
        return screen;
    }
    // Saves and waits for the save to end.
    static bool saveCount(StockAdjustmentScreen* screen)
    {
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([screen] { return !screen->saving(); }, 10000);
    }
    QString snack() const
    {
        SnackBar* bar = SnackBar::current(navigator.window());
        return bar ? BidiText::withoutMarks(bar->text()) : QString();
    }

    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    StockAdjustmentService& counts = graph.stockAdjustments;
    Navigator navigator;
};
