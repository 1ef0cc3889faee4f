/*
 * Keeps two lists and a page of cards in step: a load fills all_ from the accounting service,
 * applySearch copies the matching accounts to shown_, and showAccounts turns shown_ into cards.
 * Typing in the search field repeats only the last two steps, so a search does not go back to the
 * service. A saved form leads back to loadAccounts, and a delete hands the page the same reload as
 * a callback. The page holds the waiting state, which decides whether a search may redraw.
 */
#include "ui/accounting/account_list_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/l10n/app_localizations.h"
#include "ui/accounting/account_form_screen.h"
#include "ui/accounting/ledger_list_page.h"
#include "ui/accounting/ledger_look.h"
#include "ui/accounting/ledger_read.h"
#include "ui/widgets/material_icons.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <algorithm>

namespace {

using L = AppLocalizations;

}  // namespace

AccountListScreen::AccountListScreen(LedgerScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(services)
{
    LedgerLook::followTheme(this, QStringLiteral("accountListScreen"));
    page_ = new LedgerListPage(this);
    connect(page_, &LedgerListPage::addClicked, this, [this] { openForm(std::nullopt); });
    connect(page_, &LedgerListPage::refreshClicked, this, &AccountListScreen::loadAccounts);
    auto* searchRow = new QWidget;
    auto* row = new QHBoxLayout(searchRow);
    row->setContentsMargins(16, 4, 16, 8);
    search_ = new QLineEdit(searchRow);
    search_->setObjectName(QStringLiteral("accountSearchField"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, LedgerLook::kGrey),
                       QLineEdit::LeadingPosition);
    // textChanged also fires for the clear button and for text set by code, so the list follows
    // those too.
    connect(search_, &QLineEdit::textChanged, this, &AccountListScreen::filterAccounts);
    row->addWidget(search_);
    page_->addHeader(searchRow);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page_);
    // Both calls use page_ and search_, so they come after the two are built.
    retranslate();
    loadAccounts();
}

bool AccountListScreen::isLoading() const { return page_->isLoading(); }

// The comparison is exact, letter case included: "bank" is blue, while "Bank" or an unknown type
// falls through to grey.
QColor AccountListScreen::typeColor(const QString& type)
{
    if (type == QLatin1String("receivable") || type == QLatin1String("payable")) return LedgerLook::kPurple;
    if (type == QLatin1String("bank") || type == QLatin1String("cash")) return LedgerLook::kBlue;
    if (type == QLatin1String("income")) return LedgerLook::kGreen;
    if (type == QLatin1String("expense")) return LedgerLook::kRed;
    if (type == QLatin1String("equity")) return LedgerLook::kOrange;
    if (type == QLatin1String("asset")) return LedgerLook::kTeal;
    if (type == QLatin1String("liability")) return LedgerLook::kDeepPurple;
    return LedgerLook::kGrey;
}

void AccountListScreen::loadAccounts()
{
    // Comes before the read, so that filterAccounts sees a load under way and leaves the page
    // alone.
    page_->showLoading();
    LedgerRead::latest(
        this, loadRun_, page_,
        [&accounting = services_.accounting] {
            // A fresh chart gets its defaults, a repaired one its two types.
            accounting.initDefaultData();
            std::vector<Account> accounts = accounting.getAccounts();
            // Codes compare as text, character by character: "10101" before "1090".
            std::stable_sort(accounts.begin(), accounts.end(),
                             [](const Account& a, const Account& b) { return a.code < b.code; });
            return accounts;
        },
        [this](std::vector<Account> accounts) {
            // The search is applied to the new list with the text as it is now, so what was typed
            // during the load counts.
            all_ = std::move(accounts);
            applySearch();
        },
        [this] { showAccounts(); }, [this] { Q_EMIT loaded(); });
}

void AccountListScreen::filterAccounts()
{
    // The filter runs even during a load, but the cards are then left to the load, which draws
    // them when it ends.
    applySearch();
    if (!page_->isLoading()) showAccounts();
}

void AccountListScreen::applySearch()
{
    const QString text = search_->text().toLower();
    shown_.clear();
    for (const Account& account : all_) {
        // An empty search keeps every account. The type is matched by its stored key, not by the
        // translated label on the card: "BAN" becomes "ban" and finds "bank".
        if (text.isEmpty() || account.code.toLower().contains(text) || account.name.toLower().contains(text) ||
            account.type.toLower().contains(text))
            shown_.push_back(account);
    }
}

void AccountListScreen::showAccounts()
{
    QList<QFrame*> cards;
    for (const Account& account : shown_) {
        // The badge shows the first character of the code, "1" for "1090"; an empty code leaves it
        // empty.
        LedgerListPage::Card content{typeColor(account.type),
                                     account.code.left(1),
                                     {},
                                     LedgerLook::codeAndName(account.code, account.name),
                                     LedgerLook::accountTypeLabel(this, account.type)};
        // Each card's callbacks hold their own copy of the account, because applySearch clears
        // shown_ and a reference into it would dangle.
        cards << page_->card(
            content, [this, account] { openForm(account); }, [this, account] { deleteAccount(account); });
    }
    page_->showCards(cards);
}

void AccountListScreen::openForm(const std::optional<Account>& account)
{
    auto* form = new AccountFormScreen(services_.accounting, account);
    connect(form, &AccountFormScreen::saved, this, &AccountListScreen::loadAccounts);
    const bool editing = account.has_value();
    // The title is passed as a function, so its language is that of the object it is called with.
    // It captures the bool, not the account, which is only a reference here.
    page_->openForm(
        form,
        [editing](const QObject* context) {
            return editing ? L::in(context).editAccount() : L::in(context).newAccount();
        },
        services_.frame);
}

void AccountListScreen::deleteAccount(const Account& account)
{
    // An account without an id has nothing stored to delete, and *account.id below needs a value.
    if (!account.id) return;
    // The id is copied because the answer may come after the account reference has gone. The last
    // callback only redraws the list already held.
    page_->deleteAfterAsking(
        account.name, [&accounting = services_.accounting, id = *account.id] { (void)accounting.deleteAccount(id); },
        [this] { loadAccounts(); }, [this] { showAccounts(); });
}

void AccountListScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void AccountListScreen::retranslate()
{
    page_->setAddButton(L::in(this).create());
    search_->setPlaceholderText(L::in(this).search());
}
