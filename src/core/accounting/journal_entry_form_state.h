#pragma once

#include "core/accounting/account.h"
#include "core/accounting/account_journal.h"
#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_line_item.h"
#include "core/partners/partner.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What the journal entry form shows and builds, without the screen: a new
// manual entry (a draft, in the "MISC" journal when there is one, with two
// blank lines) or a stored one with its date, journal and lines; the
// accounts and partners a line picks from; the running totals and whether
// they balance; and the entry Save stores, or why it stops. A posted entry
// is only shown: what it put in the books stays.
//
// Threads: one thread at a time.
class JournalEntryFormState {
public:
    // Why Save stops before anything is stored, in the order the checks run.
    enum class Stop {
        none,
        noJournal,   // no journal chosen of those read
        unbalanced,  // debit and credit differ
        noAccount,   // a line names no account
    };
    // The typed amounts added; whether they balance and the difference (debit
    // less credit) as the ledger judges them, each amount read at the branch
    // currency's scale and added exactly.
    struct Totals {
        double debit = 0;
        double credit = 0;
        double difference = 0;
        bool balanced = true;
    };
    struct Save {
        Stop stop = Stop::none;
        JournalEntry entry;
        double difference = 0;  // debit less credit at the scale, when unbalanced
        bool ok() const { return stop == Stop::none; }
    };
    // The partner a stored line names, among those offered.
    using PartnerOf =
        std::function<std::optional<Partner>(std::optional<long long> id, const std::optional<QString>& name)>;

    // A stored entry, or (none) a new one dated now.
    explicit JournalEntryFormState(std::optional<JournalEntry> entry);

    const std::optional<JournalEntry>& entry() const { return entry_; }
    // Whether the entry and what it picks from are being read (they are at
    // first), and whether Save is storing it.
    bool isLoading() const { return loading_; }
    void setLoading(bool loading) { loading_ = loading; }
    bool isSaving() const { return saving_; }
    void setSaving(bool saving) { saving_ = saving; }
    // Without the right to change the books, or on a posted entry, the form
    // only shows.
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Whether Save may be pressed.
    bool canSave() const { return !readOnly_ && !saving_; }
    bool isPosted() const { return entry_ && entry_->state == QLatin1String(JournalEntry::kPosted); }
    const QDateTime& entryDate() const { return entryDate_; }
    // A picked day becomes the entry's date, without a time of day.
    void setEntryDay(const QDate& day) { entryDate_ = QDateTime(day, QTime(0, 0)); }

    // The accounts a line picks from: each code once (the first of it in
    // stored order), sorted by code as text.
    static std::vector<Account> offeredAccounts(std::vector<Account> accounts);
    // The partners a line picks from, by name; the unstored walk-in
    // customer when there are none.
    static std::vector<Partner> offeredPartners(std::vector<Partner> partners);

    // The journals read; the one the form shows first is the stored
    // entry's, else "MISC", else the first (-1 when there are none).
    void setJournals(std::vector<AccountJournal> journals);
    const std::vector<AccountJournal>& journals() const { return journals_; }
    int shownJournal() const;

    // The lines the form opens with, the stored entry's date taken again: a
    // stored line keeps its account while one of its code is offered, else
    // an account of that code and name stands in for it.
    std::vector<JournalLineItem> openingLines(const std::vector<Account>& offered, const PartnerOf& partnerOf);

    static Totals totals(const std::vector<JournalLineItem>& lines);
    // The entry Save stores (an edit keeps its number, state and the rest),
    // its lines' amounts as typed, or why it stops.
    Save save(const std::vector<JournalLineItem>& lines, int journal, const QString& reference,
              const QString& memo) const;

private:
    std::optional<JournalEntry> entry_;
    QDateTime entryDate_;
    std::vector<AccountJournal> journals_;
    bool loading_ = true;
    bool saving_ = false;
    bool readOnly_ = false;
};
