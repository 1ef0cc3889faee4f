#pragma once

#include "core/accounting/account.h"
#include "core/partners/partner.h"

#include <QString>
#include <QUuid>
#include <optional>

// One editable line of the journal entry form. The id keeps a row's
// editors with their line while the form is open; it is never stored.
struct JournalLineItem {
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<Account> account;
    QString label;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<Partner> partner;
};
