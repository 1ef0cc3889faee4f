#pragma once

#include "../shell/shell_fixture.h"
#include "core/catalog/catalog_services.h"
#include "core/catalog/product_sync_service.h"
#include "core/data/database_service.h"
#include "core/data/image_storage_service.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/product_move_service.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <memory>

// The catalogue's screens over a store on a temporary folder, with a user
// signed in and a navigator to show them in.
class CatalogFixture : public ShellFixtureOf<CatalogServices, InventoryServices> {
protected:
    void SetUp() override
    {
        // The store's own start-up item is not part of these tests.
        store.writeTable("products", {});
        store.writeTable("product_variants", {});
        store.writeTable("product_categories", {Json{{"id", 1}, {"name", "Food"}}, Json{{"id", 3}, {"name", "Drinks"}},
                                                Json{{"id", 4}, {"name", "Shirts"}}});
        store.writeTable("product_uom_category",
                         {Json{{"id", 1}, {"name", "Unit"}}, Json{{"id", 2}, {"name", "Weight"}}});
        store.writeTable("product_uom", {Json{{"id", 1}, {"name", "Units"}, {"category_id", 1}},
                                         Json{{"id", 2}, {"name", "Dozens"}, {"category_id", 1}},
                                         Json{{"id", 3}, {"name", "kg"}, {"category_id", 2}}});
        navigator.resize(1280, 720);
    }
    void TearDown() override
    {
        // Loaders and saves still running use the fixture's stores: they end first.
        QThreadPool::globalInstance()->waitForDone(30000);
        navigator.hide();
        ShellFixtureOf::TearDown();
    }

    ProductTemplateFormScreen::Services services()
    {
        return ProductTemplateFormScreen::Services{
            store,         products, legacy, images, users, settings, graph.currencyFormat, moves, graph.notifications,
            graph.versions};
    }

    // A form pushed in its frame onto the navigator, shown.
    ProductTemplateFormScreen* openForm(std::optional<ProductTemplate> given = std::nullopt,
                                        std::optional<ProductFormSources> sources = std::nullopt)
    {
        auto* form = new ProductTemplateFormScreen(std::move(given), services(), std::move(sources));
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Form"); },
                                        QStringLiteral("inventory_app"), form, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return form;
    }
    static bool waitLoaded(ProductTemplateFormScreen* form)
    {
        return QTest::qWaitFor([form] { return !form->state().loading(); }, 10000);
    }
    // Until the save ends (a form that closes after it is gone then).
    static bool waitSaved(ProductTemplateFormScreen* form)
    {
        const QPointer<ProductTemplateFormScreen> watched(form);
        return QTest::qWaitFor([watched] { return !watched || !watched->state().saving(); }, 10000);
    }
    // Types into a field as a user would, over what it held.
    static void type(QLineEdit* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    QString snack() const
    {
        SnackBar* bar = SnackBar::current(navigator.window());
        return bar ? bar->text() : QString();
    }
    // The form shown at the navigator's top.
    ProductTemplateFormScreen* topForm() const
    {
        auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
        return frame ? qobject_cast<ProductTemplateFormScreen*>(frame->body()) : nullptr;
    }

    DatabaseService& legacy = graph.legacyDatabase;
    ImageStorageService& images = graph.images;
    ProductSyncService& products = graph.products;
    ProductMoveService& moves = graph.productMoves;
    Navigator navigator;
};
