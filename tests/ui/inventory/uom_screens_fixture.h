/*
 * Prepares the store, the navigator and the small readers that the unit screen tests share.
 * SetUp() writes the tables, a test may overwrite them, and show() then puts a screen on the
 * navigator and waits until its window is visible. The readers go to the store and the snack bar
 * at each call, so they give the state of that moment.
 */
#pragma once

#include "../shell/shell_fixture.h"
#include "core/catalog/catalog_services.h"
#include "core/data/image_storage_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/uom_conversion_service.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/snack_bar.h"

#include <QTest>
#include <QThreadPool>

// The unit screens over a store on a temporary folder, shown framed in a
// navigator as the menu opens them.
class UomScreensFixture : public ShellFixtureOf<CatalogServices, InventoryServices> {
protected:
    void SetUp() override
    {
        store.writeTable("products", {});
        store.writeTable("product_variants", {});
        store.writeTable(UomConversionService::kCategoryTable,
                         {Json{{"id", 1}, {"name", "Unit"}, {"name_ar", "وحدة"}, {"sequence", 1}},
                          Json{{"id", 2}, {"name", "Weight"}, {"name_ar", "وزن"}, {"sequence", 2}}});
        store.writeTable(UomConversionService::kUomTable, {});
        navigator.resize(1280, 720);
    }
    void TearDown() override
    {
        // Tasks a screen left in the thread pool may still use the store, so they get up to 30
        // seconds to end before the base fixture is torn down.
        QThreadPool::globalInstance()->waitForDone(30000);
        navigator.hide();
        ShellFixtureOf::TearDown();
    }

    template <typename Screen>
    Screen* show(Screen* screen, const QString& title)
    {
        // The scaffold asks a function for its title; this one ignores its argument and returns a
        // copy of the given text.
        navigator.push(new OdooScaffold([title](const QObject*) { return title; }, QStringLiteral("inventory_app"),
                                        screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return screen;
    }

    CsvImportService imports() { return CsvImportService(store, graph.images, graph.productMoves); }

    std::vector<Json> units() { return store.readTable(UomConversionService::kUomTable); }
    std::vector<Json> categories() { return store.readTable(UomConversionService::kCategoryTable); }
    // Gives a JSON null for an unknown id, which tests compare with nullptr.
    Json unit(long long id)
    {
        for (const Json& u : units())
            if (u["id"] == id) return u;
        return nullptr;
    }
    // Empty when no snack bar is showing, so a comparison fails instead of reading a null pointer.
    QString snack() const
    {
        SnackBar* bar = SnackBar::current(navigator.window());
        return bar ? bar->text() : QString();
    }

    Navigator navigator;
};
