/*
 * Builds and maintains, inside SQLite, a row for each journal line and running totals of the
 * posted lines by account and day, by account, and by partner and account. createAll makes the
 * tables and fills them from the stored entries, then adds triggers on the entries table that
 * carry later inserts, updates and deletes across. The fill and the triggers share linesFrom for
 * reading an entry's JSON, while moveTotals adds an entry's lines to the totals or takes them
 * away. Totals are whole units, which amountOf turns back into Money at a given scale.
 */
#include "core/accounting/journal_lines_index.h"

#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/sql_moments.h"
#include "core/data/sqlite_database.h"
#include "core/data/triggered_index.h"

#include <cmath>

namespace {

constexpr const char* kEntries = "journal_entries";
// createAll picks these by position: 0 is the insert trigger, 1 the update trigger, 2 the delete
// trigger.
const char* const kLineTriggers[] = {"journal_entries__lines_insert", "journal_entries__lines_update",
                                     "journal_entries__lines_delete"};

// The line rows of the entry rows that source gives (a FROM item with the
// columns pk and data), in the column order of the lines table. Each line's
// text is made once and its fields read from it.
std::string linesFrom(const std::string& source)
{
    const std::string member = "json_extract(l.value, '$.";
    // A value that is not JSON text gives NULL, as the CASE has no ELSE.
    const auto text = [&](const char* key) {
        return "(CASE WHEN json_type(l.value, '$." + std::string(key) + "') = 'text' THEN " + member + key + "') END)";
    };
    // A missing, null or text amount becomes 0.0, because the debit and credit columns refuse
    // NULL.
    const auto amount = [&](const char* key) {
        return "(CASE WHEN json_type(l.value, '$." + std::string(key) + "') IN ('integer', 'real') THEN " + member +
               key + "') ELSE 0.0 END)";
    };
    const std::string partner = member + "partner_id')";
    // A real id loses its fraction, and a text id counts only when it is all digits after
    // trimming: " 42 " gives 42, while "42a", "-5" and an empty text give NULL. The first GLOB
    // demands a leading digit, the second rules out any other character.
    const std::string partnerId =
        "(CASE json_type(l.value, '$.partner_id') WHEN 'integer' THEN " + partner + " WHEN 'real' THEN CAST(" +
        partner + " AS INTEGER) WHEN 'text' THEN (CASE WHEN trim(" + partner + ") GLOB '[0-9]*' AND NOT trim(" +
        partner + ") GLOB '*[^0-9]*' THEN CAST(trim(" + partner + ") AS INTEGER) END) END)";
    // Rows with invalid JSON or without a lines array give no lines, and array elements that are
    // not objects are skipped. The key is the element's position from 0, so a skipped element
    // leaves a gap in line_no. An entry without a state counts as a draft.
    const std::string lines = TriggeredIndex::eachOnce(
        "SELECT e.pk AS pk, item.key AS key, e.entry_id AS entry_id, e.state AS state, e.date AS date, item.value "
        "AS value FROM (SELECT pk, data, json_extract(data, '$.id') AS entry_id, coalesce(json_extract(data, "
        "'$.state'), 'draft') AS state, " +
        SqlMoments::localMoment("d") + " AS date FROM (SELECT pk, data, json_extract(data, '$.date') AS d FROM " +
        source +
        " WHERE json_valid(data) AND json_type(data, '$.lines') = 'array')) AS e, json_each(e.data, '$.lines') AS "
        "item WHERE item.type = 'object'");
    return "SELECT l.pk, CAST(l.key AS INTEGER), l.entry_id, coalesce(CAST(" + member +
           "account_code') AS TEXT), ''), " + partnerId + ", " + text("partner_name") + ", " + text("label") +
           ", l.date, substr(l.date, 1, 10), l.state, " + amount("debit") + ", " + amount("credit") + " FROM " + lines +
           " AS l";
}

// Must keep the order of the SELECT in linesFrom, since the INSERTs match the two by position.
const std::string kLineColumns =
    "(entry_pk, line_no, entry_id, account_code, partner_id, partner_name, label, date, day, state, debit, credit)";

std::string q(const char* name) { return quoteIdentifier(name); }

// Adds (sign "+") or takes away (sign "-") the posted lines of the entry row
// pk from the three totals, then drops the totals no line holds any more.
std::string moveTotals(const std::string& pk, const char* sign)
{
    const std::string s = std::string(sign);
    const std::string sums = s + "SUM(" + JournalLinesIndex::unitsOf("debit") + "), " + s + "SUM(" +
                             JournalLinesIndex::unitsOf("credit") + "), " + s + "COUNT(*)";
    // The amounts and state come from the lines table, not the entry, so the entry's line rows
    // must be there when this SQL runs.
    const std::string from =
        " FROM " + q(JournalLinesIndex::kLines) + " WHERE entry_pk = " + pk + " AND state = 'posted'";
    const std::string update =
        " DO UPDATE SET debit = debit + excluded.debit, credit = credit + excluded.credit, lines = lines + "
        "excluded.lines;";
    std::string sql;
    sql += "INSERT INTO " + q(JournalLinesIndex::kAccountDays) +
           " (account_code, day, debit, credit, lines) SELECT "
           "account_code, day, " +
           sums + from + " GROUP BY account_code, day ON CONFLICT (account_code, day)" + update;
    sql += " INSERT INTO " + q(JournalLinesIndex::kAccountTotals) +
           " (account_code, debit, credit, lines) SELECT "
           "account_code, " +
           sums + from + " GROUP BY account_code ON CONFLICT (account_code)" + update;
    // Lines without a partner are left out, as partner_id is part of this table's key.
    sql += " INSERT INTO " + q(JournalLinesIndex::kPartnerTotals) +
           " (partner_id, account_code, debit, credit, lines) SELECT partner_id, account_code, " + sums + from +
           " AND partner_id IS NOT NULL GROUP BY partner_id, account_code ON CONFLICT (partner_id, account_code)" +
           update;
    if (s == "-") {
        // The line count decides, not the amounts: a total whose debit and credit are both 0 stays
        // while a posted line still belongs to it.
        for (const char* table :
             {JournalLinesIndex::kAccountDays, JournalLinesIndex::kAccountTotals, JournalLinesIndex::kPartnerTotals})
            sql += " DELETE FROM " + q(table) + " WHERE lines = 0;";
    }
    return sql;
}

const TriggeredIndex::Shape& journalLinesShape()
{
    static const TriggeredIndex::Shape shape{
        kEntries,
        {JournalLinesIndex::kLines, JournalLinesIndex::kAccountDays, JournalLinesIndex::kAccountTotals,
         JournalLinesIndex::kPartnerTotals, JournalLinesIndex::kState},
        {kLineTriggers[0], kLineTriggers[1], kLineTriggers[2]},
        JournalLinesIndex::kState,
        "entries",
        JournalLinesIndex::kVersion};
    return shape;
}

// The CREATE statements have no IF NOT EXISTS, so one fails if its table, index or trigger is
// already there.
void createAll(SqliteDatabase& db)
{
    const std::string lines = q(JournalLinesIndex::kLines);
    // Keyed by the row's pk rather than the entry's own id, which may be NULL here and need not be
    // unique.
    db.exec("CREATE TABLE " + lines +
            " (entry_pk INTEGER NOT NULL, line_no INTEGER NOT NULL, entry_id INTEGER, account_code TEXT NOT NULL, "
            "partner_id INTEGER, partner_name TEXT, label TEXT, date TEXT NOT NULL, day TEXT NOT NULL, state TEXT NOT "
            "NULL, debit REAL NOT NULL, credit REAL NOT NULL, PRIMARY KEY (entry_pk, line_no))");
    // Integer sums return exactly to their earlier value when an amount is added and later taken
    // away, which REAL sums would not guarantee.
    const std::string totals = " debit INTEGER NOT NULL, credit INTEGER NOT NULL, lines INTEGER NOT NULL";
    db.exec("CREATE TABLE " + q(JournalLinesIndex::kAccountDays) + " (account_code TEXT NOT NULL, day TEXT NOT NULL," +
            totals + ", PRIMARY KEY (account_code, day))");
    db.exec("CREATE TABLE " + q(JournalLinesIndex::kAccountTotals) + " (account_code TEXT NOT NULL PRIMARY KEY," +
            totals + ")");
    db.exec("CREATE TABLE " + q(JournalLinesIndex::kPartnerTotals) +
            " (partner_id INTEGER NOT NULL, account_code TEXT NOT NULL," + totals +
            ", PRIMARY KEY (partner_id, account_code))");

    // The lines and totals as the stored entries give them; the indexes are
    // sorted once over the rows made, not grown row by row.
    db.exec("INSERT INTO " + lines + " " + kLineColumns + " " + linesFrom(q(kEntries)));
    // The same units, posted filter and groupings as in moveTotals; if the two differed, later
    // triggers would take away amounts that the first fill never added.
    const std::string sums = "SUM(" + JournalLinesIndex::unitsOf("debit") + "), SUM(" +
                             JournalLinesIndex::unitsOf("credit") + "), COUNT(*) FROM " + lines +
                             " WHERE state = 'posted'";
    db.exec("INSERT INTO " + q(JournalLinesIndex::kAccountDays) + " SELECT account_code, day, " + sums +
            " GROUP BY account_code, day");
    db.exec("INSERT INTO " + q(JournalLinesIndex::kAccountTotals) + " SELECT account_code, " + sums +
            " GROUP BY account_code");
    db.exec("INSERT INTO " + q(JournalLinesIndex::kPartnerTotals) + " SELECT partner_id, account_code, " + sums +
            " AND partner_id IS NOT NULL GROUP BY partner_id, account_code");
    // With the account fixed, its lines come out of this index already ordered by day and date;
    // the partner index below does the same for a partner.
    db.exec("CREATE INDEX " + q("idx_journal_entries__lines_account") + " ON " + lines +
            " (account_code, day, date, entry_pk, line_no)");
    db.exec("CREATE INDEX " + q("idx_journal_entries__lines_partner") + " ON " + lines +
            " (partner_id, day, date, entry_pk, line_no)");
    db.exec("CREATE INDEX " + q("idx_journal_entries__lines_day") + " ON " + lines + " (day, date)");
    // The primary key starts with account_code, so a search by day across accounts needs an index
    // of its own.
    db.exec("CREATE INDEX " + q("idx_journal_entries__account_days_day") + " ON " + q(JournalLinesIndex::kAccountDays) +
            " (day)");
    // These partial indexes hold just the emptied totals, so the DELETE in moveTotals can find
    // them without scanning the table.
    for (const char* table :
         {JournalLinesIndex::kAccountDays, JournalLinesIndex::kAccountTotals, JournalLinesIndex::kPartnerTotals})
        db.exec("CREATE INDEX " + q((std::string("idx_") + table + "_empty").c_str()) + " ON " + q(table) +
                " (lines) WHERE lines = 0");
    TriggeredIndex::createState(db, journalLinesShape());

    // Left unfinished on purpose: the insert trigger appends "+ 1" and the delete trigger "- 1".
    // An update leaves the number of entries alone.
    const std::string state = "UPDATE " + q(JournalLinesIndex::kState) + " SET entries = entries ";
    // Wraps the new row as a one-row source, so linesFrom reads it just as it reads the whole
    // table.
    const std::string insertNew =
        "INSERT INTO " + lines + " " + kLineColumns + " " + linesFrom("(SELECT NEW.pk AS pk, NEW.data AS data)") + ";";
    const std::string deleteOld = "DELETE FROM " + lines + " WHERE entry_pk = OLD.pk;";
    // The lines go in first, because moveTotals reads them back from the lines table.
    db.exec("CREATE TRIGGER " + q(kLineTriggers[0]) + " AFTER INSERT ON " + q(kEntries) + " BEGIN " + insertNew + " " +
            moveTotals("NEW.pk", "+") + " " + state + "+ 1; END");
    // The order matters: the old lines leave the totals while their rows still exist, then they
    // are replaced, then the new ones are added. When a draft becomes posted, the first step finds
    // nothing to take away and the last adds all its lines; a cancelled posted entry goes the
    // other way.
    db.exec("CREATE TRIGGER " + q(kLineTriggers[1]) + " AFTER UPDATE OF data ON " + q(kEntries) + " BEGIN " +
            moveTotals("OLD.pk", "-") + " " + deleteOld + " " + insertNew + " " + moveTotals("NEW.pk", "+") + " END");
    db.exec("CREATE TRIGGER " + q(kLineTriggers[2]) + " AFTER DELETE ON " + q(kEntries) + " BEGIN " +
            moveTotals("OLD.pk", "-") + " " + deleteOld + " " + state + "- 1; END");
}

}  // namespace

// Rounds to the nearest unit of the scale, halves away from zero. If per is 100, 249 gives 2, 250
// gives 3 and -250 gives -3; working on the magnitude keeps both signs alike. The scale may not be
// finer than kUnitsPerWhole, or per would be 0.
Money JournalLinesIndex::amountOf(qint64 units, MoneyScale scale)
{
    const qint64 per = kUnitsPerWhole / scale.unitsPerWhole();
    const qint64 magnitude = units < 0 ? -units : units;
    qint64 whole = magnitude / per;
    if (2 * (magnitude % per) >= per) ++whole;
    return Money::ofUnits(units < 0 ? -whole : whole, scale);
}

// llround also takes halves away from zero, matching amountOf.
qint64 JournalLinesIndex::unitsIn(double amount) { return std::llround(amount * kUnitsPerCurrency); }

std::string JournalLinesIndex::unitsOf(const std::string& column) { return TriggeredIndex::unitsOf(column); }

QString JournalLinesIndex::dateKey(const QDateTime& moment) { return Time::toLocalIso(moment); }

bool JournalLinesIndex::isCurrent(AppDatabase& db) { return TriggeredIndex::isCurrent(db, journalLinesShape()); }

// Uses the same shape as isCurrent, so both go by one set of tables, triggers and version.
void JournalLinesIndex::ensure(AppDatabase& db) { TriggeredIndex::ensure(db, journalLinesShape(), createAll); }
