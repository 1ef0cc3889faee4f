#pragma once

#include "core/data/record_page.h"
#include "ui/accounting/ledger_screen_services.h"

#include <QList>
#include <QWidget>
#include <optional>

class JournalEntryCard;
class LedgerListPage;

// The journal entries, newest first by their date, a page at a time (the
// next page loads when the list is scrolled near its end); each card opens
// to its lines. New opens the journal entry form as a page of its own; a
// draft's Post posts it (the accounting right is asked when it runs). Only
// the shown pages are read, off the UI thread; a load's answer that a later
// load has overtaken is dropped.
class JournalEntryListScreen : public QWidget {
    Q_OBJECT
public:
    explicit JournalEntryListScreen(LedgerScreenServices services, QWidget* parent = nullptr);

    LedgerListPage* page() const { return page_; }
    bool isLoading() const;
    bool isPaging() const { return paging_; }
    bool morePages() const { return next_.has_value(); }
    QList<JournalEntryCard*> cards() const;
    // How many entries a page holds.
    void setPageSize(std::size_t entries) { pageSize_ = entries; }

    // From the newest again.
    void loadEntries();
    // The page after the cards shown; nothing while a load runs or after the last page.
    void loadMore();
    void openForm();
    void postEntry(long long id);

Q_SIGNALS:
    // A load of the first page has ended, read or failed.
    void loaded();
    // A further page has been added (or its read failed).
    void pageLoaded();
    // A post has ended, stored or refused.
    void postEnded();

private:
    void loadPage(bool fromNewest);
    bool mayPost() const;

    LedgerScreenServices services_;
    LedgerListPage* page_;
    std::optional<RecordPageCursor> next_;
    std::size_t pageSize_;
    bool paging_ = false;
    int loadRun_ = 0;
};
