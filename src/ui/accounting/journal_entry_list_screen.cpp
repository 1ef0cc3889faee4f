/*
 * Shows journal entries as cards and reads them page by page. Both loadEntries() and loadMore() go
 * through loadPage(), which either starts over or continues from the cursor in next_. Each load
 * takes a new number from loadRun_, and an answer with an older number is dropped, so a reload can
 * safely overtake a page still being read. Saving a new entry and posting a draft both lead back
 * to a load from the newest.
 */
#include "ui/accounting/journal_entry_list_screen.h"

#include "core/accounting/journal_entry_service.h"
#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/users/access_rights.h"
#include "core/users/user_service.h"
#include "ui/accounting/journal_entry_card.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/accounting/ledger_list_page.h"
#include "ui/accounting/ledger_look.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using L = AppLocalizations;

// How close to the end of the list the next page starts loading, in pixels.
constexpr int kEntriesNearEnd = 160;

}  // namespace

JournalEntryListScreen::JournalEntryListScreen(LedgerScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      pageSize_(JournalEntryService::kPageSize)
{
    LedgerLook::followTheme(this, QStringLiteral("journalEntryListScreen"));
    page_ = new LedgerListPage(this);
    // The same word in both languages.
    page_->setAddButton(AppLocalizations::in(this).newButton());
    connect(page_, &LedgerListPage::addClicked, this, &JournalEntryListScreen::openForm);
    connect(page_, &LedgerListPage::refreshClicked, this, &JournalEntryListScreen::loadEntries);
    QScrollBar* bar = page_->scrollArea()->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // With a maximum of 1000 this asks from 840 on, at each further scroll step; loadMore()
        // ignores the calls that come while a load runs.
        if (value >= bar->maximum() - kEntriesNearEnd) loadMore();
    });
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    // Needs page_, which loadPage() uses at once. This first load takes kPageSize; setPageSize()
    // counts from the next load on.
    loadEntries();
}

bool JournalEntryListScreen::isLoading() const { return page_->isLoading(); }

QList<JournalEntryCard*> JournalEntryListScreen::cards() const
{
    QList<JournalEntryCard*> cards;
    // loadPage() puts only JournalEntryCard objects on the page, so the cast finds its type;
    // another kind of frame would come out as null.
    for (QFrame* card : page_->cards()) cards << qobject_cast<JournalEntryCard*>(card);
    return cards;
}

void JournalEntryListScreen::loadEntries() { loadPage(true); }

void JournalEntryListScreen::loadMore()
{
    if (page_->isLoading() || paging_ || !next_) return;
    loadPage(false);
}

void JournalEntryListScreen::loadPage(bool fromNewest)
{
    const int run = ++loadRun_;
    if (fromNewest) {
        page_->showLoading();
        // The old cursor belongs to the list being replaced and must not serve a later loadMore().
        next_.reset();
    }
    // A reload also ends the paging state of a page it overtakes, since that page's answer returns
    // early and never clears it.
    paging_ = !fromNewest;
    // Cursor and page size are copied into the task, so later changes to the members do not reach
    // a read under way.
    const std::optional<RecordPageCursor> after = fromNewest ? std::nullopt : next_;
    AsyncRun::run(
        this, [&entries = services_.journalEntries, after, size = pageSize_] { return entries.page(after, size); },
        [this, run, fromNewest](JournalEntryService::EntryPage page) {
            if (run != loadRun_) return;
            QList<QFrame*> cards;
            for (JournalEntry& entry : page.entries) {
                auto* card = new JournalEntryCard(std::move(entry));
                connect(card, &JournalEntryCard::postClicked, this, &JournalEntryListScreen::postEntry);
                cards << card;
            }
            // Set before the cards go in, because added cards can move the scroll bar and so call
            // loadMore(), which must see the new cursor. An empty cursor marks the last page.
            next_ = std::move(page.next);
            paging_ = false;
            if (fromNewest) {
                page_->showCards(cards);
                Q_EMIT loaded();
            } else {
                page_->appendCards(cards);
                Q_EMIT pageLoaded();
            }
        },
        [this, run, fromNewest](const QString& message) {
            if (run != loadRun_) return;
            paging_ = false;
            if (fromNewest) {
                // A failed first page leaves an empty list. A failed further page keeps its cards
                // and next_, so scrolling near the end again asks for the same page.
                next_.reset();
                page_->showCards({});
            }
            page_->showError(message);
            if (fromNewest)
                Q_EMIT loaded();
            else
                Q_EMIT pageLoaded();
        });
}

void JournalEntryListScreen::openForm()
{
    auto* form = new JournalEntryFormScreen(services_, std::nullopt);
    connect(form, &JournalEntryFormScreen::saved, this, &JournalEntryListScreen::loadEntries);
    page_->openForm(
        form, [](const QObject* context) { return L::in(context).newJournalEntry(); }, services_.frame);
}

bool JournalEntryListScreen::mayPost() const
{
    const std::optional<User> user = services_.frame.users.currentUser();
    // Without a signed-in user the check gets a null pointer; otherwise it points into the local
    // copy, which outlives the call.
    return AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(JournalEntryFormScreen::kRight));
}

void JournalEntryListScreen::postEntry(long long id)
{
    // Asked on each post, not when the cards are made, so a right that changed meanwhile counts.
    // Refusal, success and failure each emit postEnded() once.
    if (!mayPost()) {
        page_->showError(L::in(this).noPermissionPostJournalEntries());
        Q_EMIT postEnded();
        return;
    }
    AsyncRun::run(
        this, [&entries = services_.journalEntries, id] { return entries.postEntry(id); },
        [this](bool found) {
            // An entry removed meanwhile says so; the list then shows what is stored.
            if (!found) page_->showError(L::in(this).journalEntryNoLongerExists());
            // Only starts the reload: postEnded() follows at once, and loaded() tells when the new
            // cards are there.
            loadEntries();
            Q_EMIT postEnded();
        },
        [this](const QString& message) {
            // The entry stays a draft; the list stays as it is.
            page_->showError(message);
            Q_EMIT postEnded();
        });
}
