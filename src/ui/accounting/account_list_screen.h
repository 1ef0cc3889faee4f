#pragma once

#include "core/accounting/account.h"
#include "ui/accounting/ledger_screen_services.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class LedgerListPage;
class QLineEdit;

// The chart of accounts: one card per account, sorted by code as text, with
// a search over code, name and type; accounts are added and changed in the
// account form (a page of its own) and deleted after a confirmation. Every
// load sets up the default chart first, so deleting the last account, or a
// default one, brings the defaults back at the reload that follows.
class AccountListScreen : public QWidget {
    Q_OBJECT
public:
    explicit AccountListScreen(LedgerScreenServices services, QWidget* parent = nullptr);

    LedgerListPage* page() const { return page_; }
    QLineEdit* searchField() const { return search_; }
    bool isLoading() const;
    const std::vector<Account>& shownAccounts() const { return shown_; }

    // Reads the chart again (after the defaults are set up).
    void loadAccounts();
    // Opens the form on a new account (none) or on this one.
    void openForm(const std::optional<Account>& account);
    // Asks, then deletes the account and reloads.
    void deleteAccount(const Account& account);

    // The colour of an account type's badge.
    static QColor typeColor(const QString& type);

Q_SIGNALS:
    // A load has ended, read or failed.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // On every change of the search text.
    void filterAccounts();
    // The accounts whose code, name or type holds the search text (letter case ignored).
    void applySearch();
    void showAccounts();

    LedgerScreenServices services_;
    LedgerListPage* page_;
    QLineEdit* search_;
    std::vector<Account> all_;
    std::vector<Account> shown_;
    int loadRun_ = 0;
};
