#pragma once

#include "core/delivery/delivery_fixture.h"
#include "core/l10n/localizations_scope.h"
#include "core/shell/shell_services.h"
#include "support/fake_print_dialogs.h"
#include "ui/delivery/delivery_order_card.h"
#include "ui/delivery/delivery_orders_screen.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <vector>

// The delivery fixture with texts and a board over it: open() shows the
// board (of one shift, or of the store) and waits for its first read.
class DeliveryScreenTest : public DeliveryFixtureOf<ShellServices> {
public:
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    FakePrintDialogs printDialogs;
    std::unique_ptr<DeliveryOrdersScreen> screen;

    DeliveryOrdersScreen::Services services()
    {
        return {board,        actions,         graph.currencyFormat, graph.deliveryMenEditor, graph.deliveryReceipts,
                printDialogs, graph.printQueue};
    }

    void TearDown() override
    {
        screen.reset();
        DeliveryFixtureOf<ShellServices>::TearDown();
    }

    DeliveryOrdersScreen& open(std::optional<long long> sessionId = std::nullopt)
    {
        screen = std::make_unique<DeliveryOrdersScreen>(services(), sessionId);
        screen->setReceiptDelay(0);
        screen->resize(900, 700);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        waitIdle();
        return *screen;
    }

    // Until no read or action of the board runs any more and what each
    // delivered is shown. A work counts as done once its pool thread marks
    // it finished, which is a moment before that thread posts its delivery:
    // the pool is waited for so that the delivery is posted, then handled.
    void waitIdle()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (screen->isBusy() || screen->isLoading()) return false;
                QThreadPool::globalInstance()->waitForDone();
                QCoreApplication::processEvents();
                return !screen->isBusy() && !screen->isLoading();
            },
            10000));
    }

    DeliveryOrderCard* pendingCard(long long id) const
    {
        for (DeliveryOrderCard* card : screen->pendingCards()) {
            if (card->order().id == id) return card;
        }
        return nullptr;
    }

    // The dialog of the running action once it is of this kind.
    template <typename Dialog>
    Dialog* dialogOf()
    {
        Dialog* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (found = qobject_cast<Dialog*>(screen->openDialog())) && found->isVisible(); }, 5000));
        return found;
    }

    QString snackText() const
    {
        SnackBar* bar = SnackBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
};
