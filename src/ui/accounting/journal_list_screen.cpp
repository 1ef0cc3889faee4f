/*
 * Draws the journals as cards from a list that is read afresh after changes. A load puts its
 * result in `journals_`, and the cards are built from that list alone, so they can be redrawn
 * without another read. Clicking a card opens the form with a copy of its journal, while the add
 * button opens it with none. The form's `saved()` signal leads back to `loadJournals()`, which is
 * how a stored change reaches the cards.
 */
#include "ui/accounting/journal_list_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/journal_form_screen.h"
#include "ui/accounting/ledger_list_page.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_read.h"

#include <QFrame>
#include <QHBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

// `page_` has to exist before the connections and before `loadJournals()`, which calls it at once
// to show the loading state.
JournalListScreen::JournalListScreen(LedgerScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(services)
{
    LedgerLook::followTheme(this, QStringLiteral("journalListScreen"));
    page_ = new LedgerListPage(this);
    // The same word in both languages.
    page_->setAddButton(AppLocalizations::in(this).newButton());
    connect(page_, &LedgerListPage::addClicked, this, [this] { openForm(std::nullopt); });
    connect(page_, &LedgerListPage::refreshClicked, this, &JournalListScreen::loadJournals);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    loadJournals();
}

bool JournalListScreen::isLoading() const { return page_->isLoading(); }

// The match is exact and minds case: "bank" gives "account_balance", while "Bank" or an unknown
// type falls through to "book".
QString JournalListScreen::typeIcon(const QString& type)
{
    if (type == QLatin1String("sale")) return QStringLiteral("local_offer");
    if (type == QLatin1String("purchase")) return QStringLiteral("shopping_cart");
    if (type == QLatin1String("bank")) return QStringLiteral("account_balance");
    if (type == QLatin1String("cash")) return QStringLiteral("attach_money");
    if (type == QLatin1String("general")) return QStringLiteral("settings");
    return QStringLiteral("book");
}

// Bank and cash share the blue, so only the icon tells these two badges apart.
QColor JournalListScreen::typeColor(const QString& type)
{
    if (type == QLatin1String("sale")) return LedgerLook::kGreen;
    if (type == QLatin1String("purchase")) return LedgerLook::kPurple;
    if (type == QLatin1String("bank") || type == QLatin1String("cash")) return LedgerLook::kBlue;
    if (type == QLatin1String("general")) return LedgerLook::kOrange;
    return LedgerLook::kGrey;
}

void JournalListScreen::loadJournals()
{
    page_->showLoading();
    LedgerRead::latest(
        this, loadRun_, page_,
        [&accounting = services_.accounting] {
            // Has to come before the read, or defaults set up just now would be absent from the
            // list returned.
            accounting.initDefaultData();
            return accounting.getJournals();
        },
        [this](std::vector<AccountJournal> journals) { journals_ = std::move(journals); }, [this] { showJournals(); },
        [this] { Q_EMIT loaded(); });
}

void JournalListScreen::showJournals()
{
    QList<QFrame*> cards;
    for (const AccountJournal& journal : journals_) {
        // The fields are filled by position, the second one left at its default, so their order
        // here must follow that of `Card`.
        LedgerListPage::Card content{typeColor(journal.type),
                                     {},
                                     typeIcon(journal.type),
                                     LedgerLook::codeAndName(journal.code, journal.name),
                                     LedgerLook::journalTypeLabel(this, journal.type)};
        // Both actions hold their own copy of the journal: the next load replaces `journals_`, and
        // a reference into it would then dangle.
        cards << page_->card(
            content, [this, journal] { openForm(journal); }, [this, journal] { deleteJournal(journal); });
    }
    page_->showCards(cards);
}

void JournalListScreen::openForm(const std::optional<AccountJournal>& journal)
{
    auto* form = new JournalFormScreen(services_.accounting, journal);
    // The form emits `saved()` before it closes its page, so the reload starts while the form is
    // still open.
    connect(form, &JournalFormScreen::saved, this, &JournalListScreen::loadJournals);
    const bool editing = journal.has_value();
    // The title is passed as a function and not as a text, so it can be looked up in the language
    // of the context it is called with. It captures just the flag and so depends on neither the
    // journal nor this screen.
    page_->openForm(
        form,
        [editing](const QObject* context) {
            return editing ? L::in(context).editJournal() : L::in(context).newJournal();
        },
        services_.frame);
}

// A journal without an id is ignored, as there is nothing to delete it by. The id is copied into
// the delete action, which therefore does not rely on the `journal` reference staying valid. Of
// the two last callbacks, the first reads the journals again and the second only redraws those
// already held.
void JournalListScreen::deleteJournal(const AccountJournal& journal)
{
    if (!journal.id) return;
    page_->deleteAfterAsking(
        journal.name, [&accounting = services_.accounting, id = *journal.id] { (void)accounting.deleteJournal(id); },
        [this] { loadJournals(); }, [this] { showJournals(); });
}
