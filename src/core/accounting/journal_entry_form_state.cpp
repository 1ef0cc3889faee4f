/*
 * Turns a stored entry, or none, into editable lines and turns the edited lines back into an
 * entry. The journals have to be set before shownJournal() and save(), since both work with
 * positions in that list. openingLines() also sets the entry's date, so it comes before the user
 * picks a day. save() changes nothing here and stores nothing: it hands the caller an entry or the
 * reason for stopping, and uses totals() for the balance check so that the form and Save agree.
 */
#include "core/accounting/journal_entry_form_state.h"

#include "core/common/time.h"

#include <algorithm>
#include <cmath>
#include <set>

// The date starts as now even for a stored entry; openingLines() replaces it with the stored one.
// Saving an edit without that call would date the entry now.
JournalEntryFormState::JournalEntryFormState(std::optional<JournalEntry> entry)
    : entry_(std::move(entry)),
      entryDate_(Clock::now())
{}

std::vector<Account> JournalEntryFormState::offeredAccounts(std::vector<Account> accounts)
{
    std::vector<Account> offered;
    std::set<QString> codes;
    for (Account& account : accounts) {
        // The insertion succeeds just for the first account of a code, so codes 1000, 2000, 1000
        // offer the first and second account. The set holds its own copy of the code, which lets
        // the account be moved away.
        if (codes.insert(account.code).second) offered.push_back(std::move(account));
    }
    // Codes compare as text, so "1000" comes before "200".
    std::stable_sort(offered.begin(), offered.end(),
                     [](const Account& a, const Account& b) { return a.code < b.code; });
    return offered;
}

std::vector<Partner> JournalEntryFormState::offeredPartners(std::vector<Partner> partners)
{
    if (partners.empty()) {
        // Never given an id, so that no line names a partner the table will
        // give that id later.
        Partner walkIn(std::nullopt, QStringLiteral("Walk-in Customer"));
        walkIn.reportLanguage = QStringLiteral("en");
        walkIn.isActive = true;
        walkIn.isCustomer = true;
        walkIn.isSupplier = false;
        walkIn.isContractor = false;
        partners.push_back(std::move(walkIn));
    }
    // Partners of the same name keep the order they were given in.
    std::stable_sort(partners.begin(), partners.end(),
                     [](const Partner& a, const Partner& b) { return a.name < b.name; });
    return partners;
}

void JournalEntryFormState::setJournals(std::vector<AccountJournal> journals) { journals_ = std::move(journals); }

int JournalEntryFormState::shownJournal() const
{
    for (std::size_t i = 0; i < journals_.size(); ++i) {
        // A stored entry is matched by journal id alone, and a journal without an id never
        // matches. If its journal is not in the list, the first one is shown; "MISC" is looked for
        // with new entries only.
        if (entry_ ? journals_[i].id == entry_->journalId : journals_[i].code == QLatin1String("MISC"))
            return static_cast<int>(i);
    }
    return journals_.empty() ? -1 : 0;
}

std::vector<JournalLineItem> JournalEntryFormState::openingLines(const std::vector<Account>& offered,
                                                                 const PartnerOf& partnerOf)
{
    // A new entry keeps the date set by the constructor.
    if (!entry_) return std::vector<JournalLineItem>(2);
    entryDate_ = entry_->date;
    std::vector<JournalLineItem> lines;
    for (const JournalLine& stored : entry_->lines) {
        JournalLineItem line;
        const auto found = std::find_if(offered.begin(), offered.end(),
                                        [&](const Account& a) { return a.code == stored.accountCode; });
        if (found != offered.end()) {
            line.account = *found;
        } else {
            Account gone;
            gone.code = stored.accountCode;
            gone.name = stored.accountName;
            gone.type = QStringLiteral("other");
            line.account = gone;
        }
        line.label = stored.label.value_or(QString());
        line.debit = stored.debit;
        line.credit = stored.credit;
        // A name without an id is enough to ask for the partner; a line with neither stays without
        // one.
        if (stored.partnerId || stored.partnerName) line.partner = partnerOf(stored.partnerId, stored.partnerName);
        lines.push_back(std::move(line));
    }
    return lines;
}

JournalEntryFormState::Totals JournalEntryFormState::totals(const std::vector<JournalLineItem>& lines)
{
    // The totals shown add what was typed; whether they balance, and by how
    // much they miss, is judged as the ledger judges the entry Save builds:
    // each amount read at the scale and added exactly. An amount that is not
    // a finite number leaves them unbalanced.
    const MoneyScale scale = MoneyScale::branch();
    Totals t;
    Money debit = Money::zero(scale);
    Money credit = Money::zero(scale);
    bool finite = true;
    for (const JournalLineItem& line : lines) {
        t.debit += line.debit;
        t.credit += line.credit;
        // One such amount leaves the whole line out of the exact sums, so the difference covers
        // the remaining lines. The typed totals above have already taken it in.
        if (!std::isfinite(line.debit) || !std::isfinite(line.credit)) {
            finite = false;
            continue;
        }
        debit += Money::fromReal(line.debit, scale);
        credit += Money::fromReal(line.credit, scale);
    }
    // Positive when the debit side is larger: 100 against 90 gives 10, and 90 against 100 gives
    // -10.
    t.difference = (debit - credit).toReal();
    t.balanced = finite && JournalEntry::balances(debit, credit);
    return t;
}

JournalEntryFormState::Save JournalEntryFormState::save(const std::vector<JournalLineItem>& lines, int journal,
                                                        const QString& reference, const QString& memo) const
{
    Save save;
    // This also catches the -1 that shownJournal() gives when there are no journals, before it is
    // used as a position.
    if (journal < 0 || journal >= static_cast<int>(journals_.size())) {
        save.stop = Stop::noJournal;
        return save;
    }
    const Totals sums = totals(lines);
    if (!sums.balanced) {
        save.stop = Stop::unbalanced;
        save.difference = sums.difference;
        return save;
    }
    JournalEntry& entry = save.entry;
    for (const JournalLineItem& item : lines) {
        // Found while the lines are being built, so the result may already hold some of them. Its
        // entry is meaningful only when ok() is true.
        if (!item.account) {
            save.stop = Stop::noAccount;
            return save;
        }
        JournalLine line;
        line.accountId = item.account->id;
        line.accountCode = item.account->code;
        line.accountName = item.account->name;
        line.debit = item.debit;
        line.credit = item.credit;
        line.label = item.label;
        if (item.partner) {
            // The unstored walk-in partner has no id and gives none.
            line.partnerId = item.partner->id;
            line.partnerName = item.partner->name;
        }
        entry.lines.push_back(std::move(line));
    }
    // The lines are set aside because the assignments below replace the whole entry, and would
    // drop them.
    std::vector<JournalLine> built = std::move(entry.lines);
    if (entry_) {
        // Only what the form shows changes; number, state and the rest stay.
        entry = *entry_;
    } else {
        // The name stays empty, which makes createEntry give the entry the next number.
        entry = JournalEntry{};
        entry.state = QString::fromLatin1(JournalEntry::kDraft);
        entry.referenceType = QString::fromLatin1(JournalEntry::kManual);
    }
    const AccountJournal& chosen = journals_[static_cast<std::size_t>(journal)];
    entry.date = entryDate_;
    // A journal that has no id is written as 0, the same value fromMap gives for an absent one.
    entry.journalId = chosen.id.value_or(0);
    entry.journalName = chosen.name;
    // Reference and memo are set even when empty: clearing a field on an edit replaces the old
    // text with empty text.
    entry.referenceName = reference;
    entry.memo = memo;
    entry.lines = std::move(built);
    return save;
}
