/*
 * Opens the order screens inside the navigator as full pages and stores orders for them to show. A
 * test stores its orders first, then opens a screen, which returns once its window is exposed and,
 * for the history, once its first page is read. Later steps that make the list read again go
 * through waitForList. Printing ends in the callback built by orderServices(), which adds to
 * dialogJobs, and tests read the outcome there.
 */
#pragma once

#include "core/partners/partner_store.h"
#include "shift_list_fixture.h"
#include "ui/shifts/order_details_screen.h"
#include "ui/shifts/order_history_model.h"
#include "ui/shifts/order_screen_services.h"
#include "ui/shifts/pos_orders_screen.h"

#include <QListView>

// The order history and the order details over the shift screens' till, with
// a print dialog that records what it is handed instead of showing itself.
class OrderScreensFixture : public ShiftListFixture {
protected:
    // One call of the print dialog, kept by value so that it can be read after the call has
    // returned.
    struct DialogJob {
        QByteArray pdf;
        QString jobName;
        ReceiptPageFormat page;
    };

    // Builds a new bundle on each call, over the same fixture members. The values are matched by
    // position, so their order must follow the fields of OrderScreenServices. The callback holds
    // this, so a screen must not print once the fixture is gone.
    OrderScreenServices orderServices()
    {
        return {store,
                settings,
                sessions,
                printer,
                currency,
                frameServices(),
                [this](QWidget*, const QByteArray& pdf, const QString& jobName, const ReceiptPageFormat& page) {
                    dialogJobs.push_back({pdf, jobName, page});
                }};
    }

    PosOrdersScreen* openHistory(std::optional<long long> partnerId = std::nullopt,
                                 std::optional<QString> partnerName = std::nullopt)
    {
        auto* screen = new PosOrdersScreen(orderServices(), partnerId, partnerName);
        // The spy stands before the page is pushed, so a first read that ends while the window is
        // being shown is still counted.
        QSignalSpy loaded(screen, &PosOrdersScreen::loaded);
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Orders"); },
                                        QStringLiteral("pos_app"), screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // The load may already be over here, and wait() would then time out; the count is looked
        // at first.
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        return screen;
    }

    OrderDetailsScreen* openOrderDetails(const PosOrder& order)
    {
        auto* screen = new OrderDetailsScreen(order, orderServices());
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Order Details"); },
                                        QStringLiteral("pos_app"), screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return screen;
    }

    // Runs step and waits for the list's next first page.
    static void waitForList(PosOrdersScreen* screen, const std::function<void()>& step)
    {
        // The spy is made before the step but waits after it, so the step must start a read that
        // ends later. A step that causes no read fails here after five seconds.
        QSignalSpy loaded(screen, &PosOrdersScreen::loaded);
        step();
        EXPECT_TRUE(loaded.wait(5000));
    }

    static std::vector<QString> shownNames(PosOrdersScreen* screen)
    {
        std::vector<QString> names;
        // Covers the rows read so far, so a long history gives its first page until more is
        // fetched.
        for (const PosOrder& o : screen->model()->orders()) names.push_back(o.name);
        return names;
    }

    // A stored order of shift 1 at the moment given, its lines (product,
    // category) priced 10 each.
    PosOrder historyOrder(const QString& name, const QString& state, const QDateTime& at,
                          std::vector<std::pair<QString, std::optional<long long>>> lines = {{"Tea", std::nullopt}},
                          std::optional<long long> partnerId = std::nullopt,
                          std::optional<QString> partnerName = std::nullopt)
    {
        PosOrder o;
        o.name = name;
        // The id is written as it is; no shift is created here.
        o.sessionId = 1;
        o.dateOrder = at;
        o.state = state;
        o.partnerId = partnerId;
        o.partnerName = partnerName;
        for (const auto& [product, category] : lines) {
            PosOrderLine l = ShiftsTest::line(1, product, 1, 10);
            l.categId = category;
            o.lines.push_back(l);
        }
        // Two lines give 20, and the default single Tea line gives 10.
        o.amountTotal = 10.0 * static_cast<double>(o.lines.size());
        const long long id = orders.createOrder(o);
        // Read back for the values storage adds: callers use the id and the barcode, neither of
        // which is set above.
        return *orders.getOrderById(id);
    }

    // GoogleTest makes a new fixture object for each test, so the list starts empty.
    std::vector<DialogJob> dialogJobs;
};
