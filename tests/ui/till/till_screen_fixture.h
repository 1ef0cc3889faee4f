/*
 * Opens the selling screen over the fixture's services and hands tests short ways to its panels.
 * Products and drafts can be stored before openScreen, which returns once the window is active and
 * its state has settled. The panels belong to that screen and are gone after TearDown or another
 * openScreen.
 */
#pragma once

#include "core/l10n/localizations_scope.h"
#include "core/shell/shell_services.h"
#include "core/till/till_fixture.h"
#include "ui/till/cart_panel.h"
#include "ui/till/compact_button.h"
#include "ui/till/pos_header.h"
#include "ui/till/product_grid_model.h"
#include "ui/till/product_panel.h"
#include "ui/till/vaxel_pos_screen.h"

#include <QApplication>
#include <QTest>

// The selling screen over the real services of TillFixture and the shell's
// (the frame of the pages it opens), shown at the window's size.
struct TillScreenFixture : TillFixtureOf<ShellServices> {
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    std::unique_ptr<VaxelPOSScreen> screen;

    void TearDown() override
    {
        // The screen goes first, as it uses the services. Jobs still running in the thread pool
        // are then waited for, before the user is logged out and the base takes the services down.
        screen.reset();
        QThreadPool::globalInstance()->waitForDone();
        users.logout();
        TillFixtureOf::TearDown();
    }

    VaxelPOSScreen& openScreen(QSize size = QSize(1280, 720))
    {
        screen = std::make_unique<VaxelPOSScreen>(services(), frameServices(), graph.images);
        screen->resize(size);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        screen->activateWindow();
        // Key and focus checks need the active window, since a widget gets the keyboard focus only
        // there.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        EXPECT_TRUE(settle(screen->state()));
        QApplication::processEvents();
        return *screen;
    }

    FrameServices frameServices() { return {users, graph.notifications, graph.versions}; }

    void putProducts(const std::vector<Json>& rows) { store.writeTable("products", rows); }

    // Dereferences the open screen, so openScreen must have been called.
    CartPanel& cart() { return *screen->cartPanel(); }
    ProductPanel& productPanel() { return *screen->productPanel(); }
};
