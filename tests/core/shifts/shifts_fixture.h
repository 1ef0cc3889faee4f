/*
 * Sets the stage for tests of the shift service: it builds the service over a graph of real
 * stores, and offers helpers that make shifts, order lines, orders and movements with few
 * arguments. Orders go straight to the order store, while movements pass through the shift
 * service, so the latter are subject to its rules. Members are initialised in the order they are
 * declared, and several depend on those above them. SetUp then fixes the clock and prepares the
 * store before the test body runs.
 */
#pragma once

#include "core/backup/backup_service.h"
#include "core/backup/backup_services.h"
#include "core/checkout/checkout_services.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cashier_session.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_seams/outbox_service.h"
#include "core/common/preferences_store.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/database_service.h"
#include "core/data/simple_database_service.h"
#include "core/shifts/cash_movement_kind.h"
#include "core/shifts/pos_session_service.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A till on a temporary folder: the real store, older outbox, order store and
// backups of the service graph, and a shift service over them; the cloud
// seam records into `recorded` while `enrolled` is set, and `user` is the
// signed-in user. The parts given join the graph.
template <typename... Parts>
struct ShiftsTestOf : ::testing::Test {
    static inline const QDateTime kNow{QDate(2024, 3, 5), QTime(9, 7)};

    // Has to stand above the graph, whose options read it through a captured this; that way it has
    // a value whenever the graph asks.
    bool enrolled = false;
    TestGraph<CheckoutServices, BackupServices, Parts...> graph{testServiceOptions([this] { return enrolled; })};
    // These references are short names for parts of the graph and share its lifetime, so they must
    // be declared after it.
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    DatabaseService& legacy = graph.legacyDatabase;
    OutboxService& outbox = graph.outbox;
    PosOrderService& orders = graph.posOrders;
    CloudOperations& cloud = graph.cloudOperations;
    std::vector<CloudOperation> recorded;
    CashierSession& cashier = graph.cashierSession;
    std::optional<User> user = signedIn(3, "Ali");
    PreferencesStore& preferences = graph.preferences;
    BackupService& backups = graph.backups;
    // The fixture's own shift service, so that a test can play the signed-in
    // user and start the service again as a later run of the program would.
    std::unique_ptr<PosSessionService> sessions = makeService(outbox);

    void SetUp() override
    {
        Clock::setFixed(kNow);
        store.initialize();
        cloud.setRecorder([this](const CloudOperation& op) { recorded.push_back(op); });
    }
    void TearDown() override { Clock::reset(); }

    // Runs first as the initialiser of sessions, so the members used here must be declared above
    // that one. The user is read through a callback, so a test can change or clear it without
    // building a new service.
    std::unique_ptr<PosSessionService> makeService(OutboxService& events)
    {
        return std::make_unique<PosSessionService>(
            store, orders, events, cloud, cashier, [this] { return user; }, PosSessionService::backupThrough(backups));
    }

    static User signedIn(int id, const QString& name)
    {
        User u;
        u.id = id;
        u.username = name.toLower();
        u.name = name;
        return u;
    }

    static PosSession newShift(double openingCash, const QString& userName = QStringLiteral("Ali"))
    {
        PosSession s;
        s.name = PosSessionService::generateSessionName(userName);
        s.userName = userName;
        s.startAt = Clock::now();
        s.cashRegisterBalanceStart = openingCash;
        return s;
    }

    static PosOrderLine line(long long product, const QString& name, double qty, double total)
    {
        PosOrderLine l;
        l.productId = product;
        l.productName = name;
        l.qty = qty;
        // The unit price follows from the total: -1 for -5 gives 5. A zero quantity would divide
        // by zero and gets 0.
        l.priceUnit = qty == 0 ? 0 : total / qty;
        // Both subtotals are the same amount, so the lines carry no tax.
        l.priceSubtotal = total;
        l.priceSubtotalIncl = total;
        return l;
    }

    // A stored order of the shift with these tenders (method, amount).
    long long storeOrder(long long session, const QString& state, double total,
                         const std::vector<std::pair<QString, double>>& tenders, std::vector<PosOrderLine> lines = {})
    {
        PosOrder o;
        // The counter goes up before use, so the names run from "Order 1" and do not repeat within
        // a test.
        o.name = QStringLiteral("Order %1").arg(++orderNumber);
        o.sessionId = session;
        o.dateOrder = Clock::now();
        o.state = state;
        o.amountTotal = total;
        // An order without lines gets one Tea line of product 1 worth its total, so that product
        // figures agree with the order. A draft is left empty, since tests tell drafts with lines
        // from those without.
        o.lines =
            lines.empty() && state != QLatin1String("draft") ? std::vector{line(1, "Tea", 1, total)} : std::move(lines);
        for (const auto& [method, amount] : tenders) {
            PosPaymentLine p;
            p.paymentMethod = method;
            p.amount = amount;
            o.payments.push_back(p);
        }
        return orders.createOrder(o);
    }

    long long storeMovement(long long session, const QString& kind, double amount,
                            std::optional<QString> clientOpId = std::nullopt)
    {
        CashMovement m;
        m.sessionId = session;
        m.amount = amount;
        m.kind = kind;
        // The type follows from the kind, so the two agree: a collection is stored as "in", an
        // expense as "out".
        m.type = CashMovementKind::isIn(kind) ? QStringLiteral("in") : QStringLiteral("out");
        m.reason = kind == QLatin1String("collection") ? QStringLiteral("collection: RCV/00001")
                                                       : QStringLiteral("Other: note");
        m.createdAt = Clock::now();
        m.clientOpId = std::move(clientOpId);
        return sessions->addCashMovement(m);
    }

    void storePaymentMethods(const std::vector<Json>& rows) { store.writeTable("payment_methods", rows); }

    std::vector<Json> outboxEvents(const char* type)
    {
        // Sorting by rowid gives the events in the order they were inserted.
        return legacy.database().query("SELECT * FROM outbox_events WHERE event_type = ? ORDER BY rowid", {type});
    }

    int orderNumber = 0;
};

using ShiftsTest = ShiftsTestOf<>;
