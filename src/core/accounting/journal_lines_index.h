#pragma once

#include "core/common/money.h"

#include <QDateTime>
#include <QString>
#include <string>

class AppDatabase;

// The journal lines as indexed rows of their own, beside their posted totals
// per account and day, per account and per partner and account, so that the
// reports sum a period without reading the entries' records.
//
// Triggers on journal_entries keep them in the writer's own transaction: every
// insert, change and removal of an entry row (the entry service, whole-table
// writes, restores, imports) moves its lines and totals with it. Totals are
// kept in whole millionths of the currency, so that adding and taking away an
// entry leaves no floating remainder. The tables are named
// "journal_entries__…": the database's own, which backups leave out.
//
// Threads: any; each call works on the connection it is given.
class JournalLinesIndex {
public:
    static constexpr const char* kLines = "journal_entries__lines";
    static constexpr const char* kAccountDays = "journal_entries__account_days";
    static constexpr const char* kAccountTotals = "journal_entries__account_totals";
    static constexpr const char* kPartnerTotals = "journal_entries__partner_totals";
    static constexpr const char* kState = "journal_entries__state";
    // Raised whenever the tables or triggers change shape: a file of another
    // version is rebuilt.
    static constexpr int kVersion = 1;
    // Amounts in the totals are whole units of this fraction.
    static constexpr double kUnitsPerCurrency = 1000000.0;
    static constexpr qint64 kUnitsPerWhole = 1000000;

    // A sum of those units read back as an amount at the scale: the one
    // rounding of a sum (halves away from zero), exact for lines that hold
    // the scale's decimals. Throws PosError beyond what Money holds.
    static Money amountOf(qint64 units, MoneyScale scale);
    // A line's stored amount in those units, as unitsOf() turns it in SQL.
    static qint64 unitsIn(double amount);

    // Creates the tables and triggers when missing, and rebuilds them from
    // the stored entries when they are of another version or out of step
    // with the entry rows. One transaction; cheap when all is in order.
    static void ensure(AppDatabase& db);
    // Whether the tables and triggers are present and in step.
    static bool isCurrent(AppDatabase& db);

    // An SQL expression turning the amount column into whole units.
    static std::string unitsOf(const std::string& column);
    // A date as the lines hold it: local, "yyyy-MM-ddTHH:mm:ss.zzz".
    static QString dateKey(const QDateTime& moment);
};
