/*
 * Extends the selection screen's fixture with what the shift list and shift details need: backups,
 * cash movements, partners and a receipt printer. SetUp fills the settings tables, `services()`
 * bundles everything into the struct both screens take, and the open helpers show a screen in its
 * frame and return once its first load has ended. The store helpers write orders and movements
 * straight to the services, so a screen that is already open must be reloaded to show them.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/backup/backup_service.h"
#include "core/cloud_seams/cloud_cash_categories.h"
#include "core/partners/partner_store.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/printing_fixture.h"
#include "core/shifts/cash_category_service.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/cash_movement_service.h"
#include "shift_screens_fixture.h"
#include "ui/shifts/pos_session_screen.h"
#include "ui/shifts/session_details_screen.h"
#include "ui/shifts/shift_screen_services.h"
#include <QLabel>

#include <QFile>
#include <QLabel>

// The shift screens' services over the fixture's till, with a receipt
// printer that records its jobs and backups into the temporary folder.
class ShiftListFixture : public ShiftScreensFixture {
protected:
    void SetUp() override
    {
        ShiftScreensFixture::SetUp();
        backups.setAutoBackupEnabled(false);
        // The bridge has to name a printer and the store has to hold an enabled printer setting;
        // both are in place before a test builds a screen.
        bridge.printers = {SystemPrinter{QStringLiteral("front"), QStringLiteral("Front"), true}};
        store.writeTable(LocalPrinterService::kTable, {Json{{"enabled", true}, {"paper_width", 80}}});
        // These names are the ones `storePaid` takes as its tender methods; the type beside each
        // tells cash apart from bank payments.
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}},
                                             Json{{"id", 2}, {"name", "Card"}, {"type", "bank"}}});
    }

    ShiftScreenServices services()
    {
        // The values are matched by position, so their order must follow the struct's fields. The
        // inner braces fill the nested group of services for cash movements.
        return {store,          sessions,
                orders,         users,
                backups,        currency,
                settings,       printer,
                printQueue,     {movements, categories, partners, printer, printQueue, cashier, signedIn, currency},
                frameServices()};
    }

    // A user who may open and close shifts, signed in.
    void signInManager()
    {
        // The administrator flag gives the rights, so no role or permission list is passed.
        addUser({QStringLiteral("mona"), QStringLiteral("Mona Saleh"), {}, true});
        signIn(QStringLiteral("mona"));
    }

    PosSessionScreen* openList()
    {
        auto* screen = new PosSessionScreen(services());
        // Created before any event runs, so a load that ends while the window is being exposed is
        // still counted. Without the count test, `wait` would then look for a second signal.
        QSignalSpy loaded(screen, &PosSessionScreen::loaded);
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Sessions"); },
                                        QStringLiteral("pos_app"), screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        return screen;
    }

    SessionDetailsScreen* openDetails(long long shiftId)
    {
        // The id must belong to a stored shift, because the result is dereferenced unchecked.
        auto* screen = new SessionDetailsScreen(*sessions.getSessionById(shiftId), services());
        QSignalSpy loaded(screen, &SessionDetailsScreen::loaded);
        navigator.push(new OdooScaffold([](const QObject*) { return QStringLiteral("Session Details"); },
                                        QStringLiteral("pos_app"), screen, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(loaded.count() > 0 || loaded.wait(5000));
        return screen;
    }

    // A paid order of the shift with its tenders (method, amount).
    void storePaid(long long shift, const std::vector<std::pair<QString, double>>& tenders, double total)
    {
        PosOrder o;
        // The counter is shared with the other order helpers, so names stay distinct within a
        // test.
        o.name = QStringLiteral("Order %1").arg(++orderNumber);
        o.sessionId = shift;
        o.dateOrder = Clock::now();
        o.state = QStringLiteral("paid");
        o.amountTotal = total;
        o.lines.push_back(ShiftsTest::line(1, QStringLiteral("Latte"), 1, total));
        // Each pair becomes its own payment line, so one order can be split over several methods.
        // The caller must make the amounts agree with `total`; nothing here compares them.
        for (const auto& [method, amount] : tenders) {
            PosPaymentLine p;
            p.paymentMethod = method;
            p.amount = amount;
            o.payments.push_back(p);
        }
        orders.createOrder(o);
    }

    void storeMovementOf(long long shift, const char* kind, double amount)
    {
        CashMovement m;
        m.sessionId = shift;
        m.amount = amount;
        m.kind = QString::fromLatin1(kind);
        // The direction follows from the kind, so callers pass positive amounts for both: a
        // "cash_out" of 30 is stored as 30 with type "out".
        m.type = CashMovementKind::isIn(m.kind) ? QStringLiteral("in") : QStringLiteral("out");
        m.createdAt = Clock::now();
        sessions.addCashMovement(m);
    }

    void storeDeliveryOrder(long long shift)
    {
        // Has a line of 5 but no payment and no total, so it stands for an order still out for
        // delivery.
        PosOrder o;
        o.name = QStringLiteral("Delivery %1").arg(++orderNumber);
        o.sessionId = shift;
        o.dateOrder = Clock::now();
        o.state = QStringLiteral("for_delivery");
        o.forDelivery = true;
        o.lines.push_back(ShiftsTest::line(1, QStringLiteral("Tea"), 1, 5));
        orders.createOrder(o);
    }

    // The next backup fails: a file stands where its folder would be made.
    void breakBackups()
    {
        // Opening for writing creates the file, and it stays after `blocker` closes at the end of
        // the function. A folder of the same name can then not be created.
        QFile blocker(home.path() + QStringLiteral("/vaxel_pos_backups"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    // Members are built in the order of declaration, so the preferences must come before the
    // backup service that takes them. The same holds for the network printers and the bridge,
    // which the local printer takes.
    PreferencesStore backupPreferences{home.filePath(QStringLiteral("config/backup_preferences.json")),
                                       graph.secureStore};
    BackupService backups{store, backupPreferences, {}};
    // References into the service graph, so screens and tests work on the same objects as the rest
    // of the till.
    CashMovementService& movements = graph.cashMovements;
    CashCategoryService& categories = graph.cashCategories;
    PartnerStore partners{store};
    NetworkPrinterService networkPrinters{store};
    RecordingBridge bridge;
    LocalPrinterService printer{store, settings, networkPrinters, bridge};
    PrintQueue printQueue;
};
