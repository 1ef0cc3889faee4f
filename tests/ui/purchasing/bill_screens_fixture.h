/*
 * Puts bills and payments into the store, opens the list or details screen over them, and runs
 * screen actions to their end. A test usually calls storedBill, passes the result to openDetails
 * and then wraps an action in runAction. The PDF and share fakes write into this fixture's fields,
 * where the test can read what the screen passed on. They capture the fixture itself, so a screen
 * must not call them after it is gone.
 */
#pragma once

#include "core/accounting/accounting_service.h"
#include "core/payments/payment_service.h"
#include "purchase_form_fixture.h"
#include "ui/purchasing/purchase_order_details_screen.h"
#include "ui/purchasing/purchase_orders_screen.h"
#include "ui/shell/menu_screens.h"
#include "ui/users/snack_text.h"

#include <QLabel>
#include <QSignalSpy>
#include <functional>

// The bill list and details over the bill form's graph, with the default
// chart and journals and the methods Cash and Bank (inactive). The PDF and
// the share dialog are fakes that keep what they were given.
class BillScreensFixture : public PurchaseFormFixture {
protected:
    Json pdfLines;
    Json pdfBill;
    QString sharedTitle;
    // When set, the PDF fake throws this text as a PosError before it records anything, so
    // pdfLines and pdfBill keep their earlier values.
    std::optional<QString> pdfFailure;

    void SetUp() override
    {
        // Has to come first: it initialises the store and signs the administrator in before the
        // accounting defaults and payment methods are added.
        PurchaseFormFixture::SetUp();
        graph.accounting.initDefaultData();
        store.writeTable("payment_methods", {Json{{"id", 1}, {"name", "Cash"}, {"type", "cash"}, {"is_active", 1}},
                                             Json{{"id", 2}, {"name", "Bank"}, {"type", "bank"}, {"is_active", 0}}});
    }
    void TearDown() override
    {
        // Screens are registered through a static call, not on the fixture, so an empty entry
        // replaces whatever a test put under this name.
        MenuScreens::registerScreen(QStringLiteral("PaymentsScreen"), {});
        PurchaseFormFixture::TearDown();
    }

    PurchasingScreenServices screenServices(bool withPdf = true)
    {
        PurchasingScreenServices::MakePdf make;
        if (withPdf) {
            make = [this](const Json& lines, const Json& bill) {
                if (pdfFailure) throw PosError(*pdfFailure);
                pdfLines = lines;
                pdfBill = bill;
                // Only a path is returned; the fake writes no file there.
                return QStringLiteral("/tmp/purchase_order.pdf");
            };
        }
        return PurchasingScreenServices{
            services(), graph.purchaseOrderActions, make,
            [this](QWidget*, const QString&, const QString& title) { sharedTitle = title; }};
    }

    // Builds a line in memory without tax: 2 at 60 gives 120 as both subtotal and total. An empty
    // unit together with a null unitName makes a line that has no unit.
    static PurchaseOrderLine billLine(long long product, const char* name, double qty, double price,
                                      std::optional<long long> unit = 1, const char* unitName = "Unit")
    {
        PurchaseOrderLine l;
        l.productId = product;
        l.productName = QString::fromUtf8(name);
        l.quantity = qty;
        l.productUom = unit;
        if (unitName) l.uomName = QString::fromUtf8(unitName);
        l.priceUnit = price;
        l.priceSubtotal = l.priceTotal = qty * price;
        return l;
    }

    // A bill of Nile Supplies (partner 7) with these lines, stored in that state.
    PurchaseOrder storedBill(std::vector<PurchaseOrderLine> lines, const char* state = "draft",
                             const QDateTime& date = {})
    {
        PurchaseOrder b;
        b.name = graph.purchaseOrders.generateOrderNumber();
        b.partnerId = 7;
        b.partnerName = QStringLiteral("Nile Supplies");
        // Without a valid date the bill is dated by the fixture's clock, which keeps results
        // repeatable.
        b.orderDate = date.isValid() ? date : now;
        b.state = QString::fromLatin1(state);
        b.lines = std::move(lines);
        // Lines of 2 × 60 and 3 × 5 add 120 and 15, giving 135; a bill without lines adds nothing.
        for (const auto& l : b.lines) b.amountTotal += l.priceTotal;
        // Reads the bill back so that the caller gets the stored form with its id, which paymentOf
        // dereferences.
        return *graph.purchaseOrders.getOrderById(graph.purchaseOrders.createOrder(b));
    }

    // Stores a supplier payment tied to the bill by reference type and id, without going through
    // purchaseOrderActions. The bill must already be stored. The returned copy is the one built
    // here with its new id filled in, not a fresh read.
    Payment paymentOf(const PurchaseOrder& bill, const char* state, double amount)
    {
        Payment p;
        p.name = graph.payments.generatePaymentNumber("outbound");
        p.paymentType = QStringLiteral("outbound");
        p.partnerType = QStringLiteral("supplier");
        p.partnerId = 7;
        p.amount = amount;
        p.state = QString::fromLatin1(state);
        p.referenceType = QStringLiteral("purchase_order");
        p.referenceId = *bill.id;
        p.id = graph.payments.createPayment(p);
        return p;
    }

    // The details in a frame, once their payment data has loaded.
    PurchaseOrderDetailsScreen* openDetails(const PurchaseOrder& bill, bool withPdf = true)
    {
        auto* details = new PurchaseOrderDetailsScreen(bill, screenServices(withPdf));
        navigator.push(new OdooScaffold(bill.name, QStringLiteral("purchases_app"), details, frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading(); }, 5000));
        return details;
    }

    // Runs an action of the screen and waits for its end; gives what it said.
    static QString runAction(PurchaseOrderDetailsScreen* details, const std::function<void()>& action)
    {
        // The spy must exist before the action runs, because an action may finish and emit within
        // the call.
        QSignalSpy finished(details, &PurchaseOrderDetailsScreen::actionFinished);
        action();
        // wait() looks for a further emission, so calling it after the signal has already come
        // would run into the timeout.
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(5000));
        }
        // The end of the action is not enough: the screen may still be reloading, and a test
        // reading it now could see old data.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isLoading() && !details->isBusy(); }, 5000));
        // The message is the second argument of the last emission. It is empty if no signal came
        // in time.
        return finished.isEmpty() ? QString() : finished.back().at(1).toString();
    }

    // Store the bills first: the function returns once loading has ended, and the test then looks
    // at what that load found.
    PurchaseOrdersScreen* openList()
    {
        auto* list = new PurchaseOrdersScreen(screenServices());
        navigator.push(new OdooScaffold(QStringLiteral("Purchase Orders"), QStringLiteral("purchases_app"), list,
                                        frameServices()));
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isLoading(); }, 5000));
        return list;
    }
};
