#pragma once

#include "core/accounting/account_journal.h"
#include "ui/accounting/ledger_screen_services.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class LedgerListPage;

// The journals, one card each in stored order; they are added and changed
// in the journal form (a page of its own) and deleted after a confirmation.
// Every load sets up the default data first, so deleting the last journal
// brings the default journals back at the reload that follows.
class JournalListScreen : public QWidget {
    Q_OBJECT
public:
    explicit JournalListScreen(LedgerScreenServices services, QWidget* parent = nullptr);

    LedgerListPage* page() const { return page_; }
    bool isLoading() const;
    const std::vector<AccountJournal>& journals() const { return journals_; }

    void loadJournals();
    void openForm(const std::optional<AccountJournal>& journal);
    void deleteJournal(const AccountJournal& journal);

    // The icon and colour of a journal type's badge.
    static QString typeIcon(const QString& type);
    static QColor typeColor(const QString& type);

Q_SIGNALS:
    // A load has ended, read or failed.
    void loaded();

private:
    void showJournals();

    LedgerScreenServices services_;
    LedgerListPage* page_;
    std::vector<AccountJournal> journals_;
    int loadRun_ = 0;
};
