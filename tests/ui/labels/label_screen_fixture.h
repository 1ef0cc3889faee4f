/*
 * Puts a label screen into a real window over a new set of services, so that each test starts with
 * nothing stored but the business name. openSettings and openPreview build their screen and pass
 * it to show, which stacks it on a Navigator and returns once loading has ended; openPreview waits
 * for the first document too. Each call replaces the window of the one before.
 */
#pragma once

#include "core/common/preferences_store.h"
#include "core/l10n/localizations_scope.h"
#include "core/labels/labels_services.h"
#include "support/fake_print_dialogs.h"
#include "support/test_graph.h"
#include "ui/labels/barcode_label_preview_screen.h"
#include "ui/labels/barcode_label_settings_screen.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A fresh till with the label services, and the two label screens on a
// page stack in a window.
class LabelScreenFixture : public ::testing::Test {
protected:
    // Fixes the language to English, since the tests compare the texts on the screen word for
    // word.
    LocalizationsScope scope{qApp, QLocale(QStringLiteral("en"))};
    TestGraph<LabelsServices> graph;
    FakePrintDialogs dialogs;
    std::unique_ptr<Navigator> navigator;

    void SetUp() override { graph.settings.setBusinessName(QStringLiteral("Vaxel Cafe")); }
    // The screens work with the services and the dialogs above, so the window is destroyed while
    // those are still there.
    void TearDown() override { navigator.reset(); }

    static ProductTemplate tea(std::optional<QString> barcode = QStringLiteral("6221234567891"))
    {
        ProductTemplate product;
        product.id = 1;
        product.name = QStringLiteral("Green Tea");
        product.barcode = std::move(barcode);
        product.listPrice = 12.5;
        return product;
    }

    // The navigator takes the screen over, and the next call destroys it with its window, so
    // earlier screen pointers must not be used after that. The waits use EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    template <typename Screen>
    Screen* show(Screen* screen)
    {
        navigator = std::make_unique<Navigator>();
        navigator->push(new QWidget);  // the product form below
        navigator->push(screen);
        navigator->resize(760, 820);
        navigator->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isLoading(); }, 10000));
        return screen;
    }

    BarcodeLabelSettingsScreen* openSettings() { return show(new BarcodeLabelSettingsScreen(graph.labels)); }

    BarcodeLabelPreviewScreen* openPreview(ProductTemplate product = tea())
    {
        auto* screen = show(new BarcodeLabelPreviewScreen({graph.labels, graph.settings, dialogs, graph.printQueue},
                                                          std::move(product)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->documentSettled(); }, 10000));
        return screen;
    }

    // An empty result means that nothing is being said: there is no window, no snack bar, or one
    // that is hidden.
    QString snackText() const
    {
        SnackBar* bar = navigator ? SnackBar::current(navigator.get()) : nullptr;
        return bar && bar->isVisible() ? bar->text() : QString();
    }
};
