/*
 * Gives tests of the ledger's report screens their data and reads the result back from the
 * widgets. Set-up adds the default accounts to the base fixture's signed-in till; a test then
 * writes partners if it needs them, posts entries through the journal service and opens screens on
 * the report services. The static helpers find and open cards and return their texts without
 * direction marks, so expected values can be plain strings. Partner names are kept both in the
 * stored rows and in a lookup by id, and the two have to agree.
 */
#pragma once

#include "core/accounting/accounting_report_service.h"
#include "core/partners/partner_store.h"
#include "ledger_screens_fixture.h"
#include "ui/accounting/ledger_group_card.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_report_page.h"
#include "ui/accounting/ledger_report_services.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <initializer_list>

// The ledger's report screens over a fresh till with the default chart, and
// a quick way to post entries of a few lines.
class LedgerReportsFixture : public LedgerScreensFixture {
protected:
    void SetUp() override
    {
        // The base fixes the clock, initializes the store and signs in the administrator, so it
        // runs before the accounts are loaded.
        LedgerScreensFixture::SetUp();
        accounting.initDefaultData();
    }

    LedgerReportServices reportServices() { return {graph.accountingReports, accounting, frameServices()}; }

    // The field order keeps calls short: {"A", 50} is a debit of 50 and {"A", 0, 50} a credit of
    // 50.
    struct Line {
        const char* code;
        double debit = 0;
        double credit = 0;
        long long partner = 0;  // 0: none
        const char* label = nullptr;
    };

    // Stores an entry of these lines at that moment, posted unless asked otherwise.
    long long post(const QDateTime& date, std::initializer_list<Line> lines, const QString& state = "posted",
                   const QString& memo = {})
    {
        JournalEntry entry;
        entry.date = date;
        entry.journalId = 5;
        entry.journalName = QStringLiteral("Miscellaneous Operations");
        entry.state = state;
        // A null memo, the default, leaves the entry's own value alone, while an empty but
        // non-null string replaces it.
        if (!memo.isNull()) entry.memo = memo;
        for (const Line& l : lines) {
            JournalLine line;
            line.accountCode = QString::fromLatin1(l.code);
            line.accountName = accountName(line.accountCode);
            line.debit = l.debit;
            line.credit = l.credit;
            if (l.label) line.label = QString::fromUtf8(l.label);
            if (l.partner) {
                line.partnerId = l.partner;
                line.partnerName = partnerName(l.partner);
            }
            entry.lines.push_back(line);
        }
        return journalEntries.createEntry(entry);
    }

    QString accountName(const QString& code)
    {
        for (const Account& a : accounting.getAccounts()) {
            if (a.code == code) return a.name;
        }
        // An unknown code serves as its own name, so posting to it still gives the line a name.
        return code;
    }

    // Partners: 1 "Amal Foods" (English), 2 "Nour Trading" (Arabic statements), 3 "Zed Supplies".
    void addPartners()
    {
        Partner amal(1, QStringLiteral("Amal Foods"));
        Partner nour(2, QStringLiteral("Nour Trading"));
        nour.reportLanguage = QStringLiteral("ar");
        Partner zed(3, QStringLiteral("Zed Supplies"));
        zed.isSupplier = true;
        // Rows go in as 3, 1, 2, so a screen that shows them by id or by name must have sorted
        // them itself.
        store.writeTable(PartnerStore::kTable, {zed.toMap(), amal.toMap(), nour.toMap()});
    }
    // Entries take the partner's name from here and not from the store, so a name changed in
    // addPartners has to change here too. An id without a case, such as 7, gives "Partner 7".
    static QString partnerName(long long id)
    {
        switch (id) {
            case 1:
                return QStringLiteral("Amal Foods");
            case 2:
                return QStringLiteral("Nour Trading");
            case 3:
                return QStringLiteral("Zed Supplies");
            default:
                return QStringLiteral("Partner %1").arg(id);
        }
    }

    // The card of a ledger by its title.
    static LedgerGroupCard* groupCard(const QList<LedgerGroupCard*>& cards, const QString& title)
    {
        // The first match wins; without one the result is null, which openCard turns into false.
        for (LedgerGroupCard* card : cards) {
            if (plain(card->titleLabel()) == title) return card;
        }
        return nullptr;
    }
    // Opens the card and waits for its first page.
    static bool openCard(LedgerGroupCard* card)
    {
        if (!card) return false;
        QTest::mouseClick(card->toggleButton(), Qt::LeftButton);
        if (!card->model()) return false;
        // When the page is already there, waiting for another pageLoaded could only run into the
        // time limit.
        if (!card->model()->isFetching()) return true;
        // The action is empty because the click above has already started the fetch.
        return waitFor(card->model(), &LedgerLinesModel::pageLoaded, [] {});
    }
    // Every cell of the column (by its head), as shown.
    static QStringList column(const LedgerGroupCard* card, int index)
    {
        QStringList cells;
        const QAbstractItemModel* model = card->table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            cells << plain(model->data(model->index(row, index)).toString());
        return cells;
    }
    // Searches the style sheet for the colour written as #rrggbb, so red set through a palette or
    // in another notation doesn't count.
    static bool isRed(const QLabel* label) { return label->styleSheet().contains(LedgerLook::kRed.name()); }

    // A single section row's texts: "code - name" and the balance.
    static QStringList sectionRows(const QFrame* card)
    {
        QStringList rows;
        const QList<QLabel*> accounts = card->findChildren<QLabel*>(QStringLiteral("sectionAccount"));
        const QList<QLabel*> balances = card->findChildren<QLabel*>(QStringLiteral("sectionBalance"));
        // Accounts and balances are paired by position, which relies on both kinds of label being
        // created in the same order. With 3 accounts and 2 balances only 2 rows come back.
        for (int i = 0; i < accounts.size() && i < balances.size(); ++i)
            rows << plain(accounts[i]) + QStringLiteral(" = ") + plain(balances[i]);
        return rows;
    }
    static QString sectionTotal(const QFrame* card)
    {
        return plain(card->findChild<QLabel*>(QStringLiteral("sectionTotal")));
    }
};
