#pragma once

#include "core/accounting/accounting_service.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/time.h"
#include "core/data/branch_context.h"
#include "core/data/simple_database_service.h"
#include "core/payments/payment.h"
#include "core/payments/payment_service.h"
#include "core/payments/payments_services.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

// The payments' part of the service graph over a fresh temporary folder, its
// store initialised (so the branch context is loaded), with the default chart
// and journals, the ledger and the payment store, the clock fixed.
class PaymentsFixture : public ::testing::Test {
protected:
    const QDateTime now{QDate(2025, 3, 1), QTime(10, 30)};
    const QDateTime paidOn{QDate(2025, 2, 28), QTime(18, 0)};

    TestGraph<PaymentsServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    AccountingService& accounting = graph.accounting;
    JournalEntryService& entries = graph.journalEntries;
    PaymentService& payments = graph.payments;
    LogCapture log;

    void SetUp() override
    {
        Clock::setFixed(now);
        store.initialize();
        accounting.initDefaultData();
    }
    void TearDown() override { Clock::reset(); }

    // A customer's payment of Mona (partner 5), named by its type.
    Payment payment(double amount, const char* state = Payment::kDraft, const char* type = Payment::kInbound,
                    const char* method = "Cash")
    {
        Payment p;
        p.name = payments.generatePaymentNumber(QString::fromLatin1(type));
        p.paymentType = QString::fromLatin1(type);
        p.partnerId = 5;
        p.partnerName = QStringLiteral("Mona");
        p.amount = amount;
        p.paymentMethodName = QString::fromUtf8(method);
        p.paymentDate = paidOn;
        p.state = QString::fromLatin1(state);
        return p;
    }

    Json row(const char* table, long long id) { return store.findRecord(table, id).value_or(Json()); }
};
