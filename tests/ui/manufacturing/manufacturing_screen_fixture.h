#pragma once

#include "core/manufacturing/manufacturing_fixture.h"
#include "recipe_screen_fixture.h"
#include "ui/manufacturing/manufacturing_order_form_screen.h"
#include "ui/manufacturing/manufacturing_orders_screen.h"

#include <QComboBox>
#include <QSignalSpy>

// The manufacturing fixture's stock and recipes behind the recipe screens'
// window, with a manager holding the manufacturing right.
class ManufacturingScreenTest : public ManufacturingFixtureOn<RecipeScreenTest> {
public:
    void SetUp() override
    {
        ManufacturingFixtureOn::SetUp();
        signIn({QStringLiteral("inventory.manufacturing")});
    }

    ManufacturingScreenServices orderServices()
    {
        return {graph.manufacturing, graph.signedInUser,
                FrameServices{graph.users, graph.notifications, graph.versions}};
    }

    // The list, pushed onto the navigator, once its first load has ended.
    ManufacturingOrdersScreen* openOrders()
    {
        auto* list = new ManufacturingOrdersScreen(orderServices());
        navigator.push(list);
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isLoading(); }, 10000));
        QCoreApplication::processEvents();
        return list;
    }

    // The order form framed at the navigator's top, once it has loaded.
    ManufacturingOrderFormScreen* topOrderForm()
    {
        ManufacturingOrderFormScreen* form = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                auto* frame = qobject_cast<OdooScaffold*>(navigator.top());
                form = frame ? qobject_cast<ManufacturingOrderFormScreen*>(frame->body()) : nullptr;
                return form && !form->isLoading();
            },
            10000));
        return form;
    }

    // The form on its own page, once it has loaded.
    ManufacturingOrderFormScreen* openOrderForm(std::optional<long long> id)
    {
        auto* form = new ManufacturingOrderFormScreen(orderServices(), id);
        navigator.push(form);
        EXPECT_TRUE(QTest::qWaitFor([form] { return !form->isLoading(); }, 10000));
        return form;
    }

    // Chooses the recipe of this name in the creation form and waits for its preview.
    void choose(ManufacturingOrderFormScreen* form, const QString& recipeName)
    {
        for (std::size_t i = 0; i < form->productsWithBoms().size(); ++i) {
            if (JsonFields::textOr(form->productsWithBoms()[i], "bom_name", QString()) != recipeName) continue;
            QSignalSpy shown(form, &ManufacturingOrderFormScreen::previewShown);
            form->productList()->setCurrentIndex(static_cast<int>(i));
            EXPECT_TRUE(shown.wait(10000));
            return;
        }
        ADD_FAILURE() << "no recipe " << recipeName.toStdString();
    }
};
