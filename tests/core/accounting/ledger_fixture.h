#pragma once

#include "core/accounting/accounting_service.h"
#include "core/accounting/accounting_services.h"
#include "core/accounting/journal_entry_service.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"

#include <gtest/gtest.h>

// The accounting part of the service graph over a fresh temporary folder,
// the clock fixed. seed() lays the default chart and journals and two
// partners: customer 5 "Mona" and supplier 9 "Nile Traders".
class LedgerFixture : public ::testing::Test {
protected:
    static constexpr long long kCustomer = 5;
    static constexpr long long kSupplier = 9;
    const QDateTime now{QDate(2025, 3, 1), QTime(10, 30)};

    TestGraph<AccountingServices> graph;
    TempDataFolder& home = graph.home;
    SimpleDatabaseService& store = graph.store;
    AccountingService& accounting = graph.accounting;
    JournalEntryService& entries = graph.journalEntries;

    void SetUp() override { Clock::setFixed(now); }
    void TearDown() override { Clock::reset(); }

    void seed()
    {
        accounting.initDefaultData();
        store.appendRecords(
            "partners", {Json{{"id", kCustomer}, {"name", "Mona"}, {"is_customer", 1}},
                         Json{{"id", kSupplier}, {"name", "Nile Traders"}, {"is_customer", 0}, {"is_supplier", true}}});
    }

    std::vector<Json> rows(const char* table) { return store.readTable(table); }

    // The entry as a list of "code debit credit" texts, in line order.
    static std::vector<std::string> lineTexts(const JournalEntry& e)
    {
        std::vector<std::string> out;
        for (const auto& l : e.lines) {
            out.push_back(QStringLiteral("%1 %2 %3").arg(l.accountCode).arg(l.debit).arg(l.credit).toStdString());
        }
        return out;
    }
};
