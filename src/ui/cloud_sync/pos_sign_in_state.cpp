/*
 * Decides which of the two forms the sign-in page is on and turns the page's inputs into the lines
 * and rows it shows. Both form changes and new inputs end in showForm, which keeps one rule:
 * without a remembered cashier the form is fresh. The text methods change nothing; they read the
 * latest inputs, with the wording and the current time passed in, so a line has to be asked for
 * again after setInputs.
 */
#include "ui/cloud_sync/pos_sign_in_state.h"

#include "ui/cloud_sync/pos_sign_in_texts.h"
#include "ui/pos_kit/pos_copy.h"

PosSignInState::PosSignInState(PosSignInInputs inputs)
    : inputs_(std::move(inputs)),
      fresh_(!inputs_.remembered.has_value())
{}

bool PosSignInState::showForm(bool fresh)
{
    // With no cashier remembered, showForm(false) on the fresh form computes true again, so
    // nothing changes and the result is false.
    const bool next = fresh || !inputs_.remembered;
    const bool switched = fresh_ != next;
    fresh_ = next;
    return switched;
}

bool PosSignInState::setInputs(PosSignInInputs inputs, bool typing)
{
    // Must be read before the inputs are replaced: only a cashier who was absent before and is
    // present now counts as newly arrived.
    const bool hadRemembered = inputs_.remembered.has_value();
    inputs_ = std::move(inputs);
    if (!inputs_.remembered) return showForm(true);
    if (!hadRemembered && fresh_ && !typing) return showForm(false);
    // Keeps the current form, so the result is false. This covers a user who chose the fresh form
    // although a cashier was already remembered, and one who has begun typing.
    return showForm(fresh_);
}

std::optional<PosSignInState::Submission> PosSignInState::submission(const QString& typedEmail, const QString& password,
                                                                     bool remember) const
{
    if (inputs_.busy) return std::nullopt;
    // On the remembered form the typed e-mail is ignored. The password is handed on untrimmed on
    // either form, as blanks may belong to it.
    const QString email = fresh_ || !inputs_.remembered ? typedEmail.trimmed() : inputs_.remembered->email;
    return Submission{email, password, remember};
}

QString PosSignInState::submitLabel(const PosCopy& copy) const
{
    const QString label = fresh_ ? copy.signInTitle : copy.continueShift;
    return inputs_.busy ? label + QStringLiteral("…") : label;
}

QString PosSignInState::error() const { return inputs_.error.value_or(QString()); }

QString PosSignInState::identityLine() const
{
    return inputs_.identity.terminalName + QStringLiteral(" · ") + inputs_.identity.storeName;
}

QString PosSignInState::buildLine() const { return inputs_.identity.buildText.value_or(QString()); }

QString PosSignInState::freshHint(const PosCopy& copy) const
{
    // Missing facts and a blank host both end as an empty host, which gives no hint.
    const QString host = inputs_.facts ? inputs_.facts->host.trimmed() : QString();
    return host.isEmpty() ? QString() : copy.freshFormHint(host);
}

std::optional<QString> PosSignInState::connectionAge(const PosCopy& copy, const QDateTime& now) const
{
    // An offline backend shows no age even if a last sync is known. The check also guards the
    // dereference below.
    if (!inputs_.backend.online || !inputs_.backend.lastSync) return std::nullopt;
    return PosSignInTexts::connectionAge(copy, *inputs_.backend.lastSync, now);
}

QString PosSignInState::connectionText(const PosCopy& copy, const QDateTime& now) const
{
    if (!inputs_.backend.online) return copy.connectionOffline + QLatin1Char(' ') + copy.offlineExplanation;
    const std::optional<QString> age = connectionAge(copy, now);
    return age ? copy.connectionOnline + QLatin1Char(' ') + *age : copy.connectionOnline;
}

QString PosSignInState::rememberedInitial() const
{
    return inputs_.remembered ? inputs_.remembered->initial() : QString();
}

QString PosSignInState::rememberedName() const
{
    if (!inputs_.remembered) return {};
    const PosRememberedCashier& cashier = *inputs_.remembered;
    // A name made of blanks counts as none. Trimming is used for the test; a real name is returned
    // as stored.
    return cashier.displayName.trimmed().isEmpty() ? cashier.email : cashier.displayName;
}

QString PosSignInState::rememberedMeta(const PosCopy& copy, const QDateTime& now) const
{
    if (!inputs_.remembered) return {};
    const PosRememberedCashier& cashier = *inputs_.remembered;
    QString meta = cashier.email;
    // The optional can hold an invalid date, which would have no readable time, so both are
    // tested.
    if (cashier.lastSignIn && cashier.lastSignIn->isValid())
        meta += QStringLiteral(" · ") + PosSignInTexts::lastSeen(copy, *cashier.lastSignIn, now);
    return meta;
}

QString PosSignInState::openedLine(const PosCopy& copy) const
{
    return inputs_.openShift ? PosSignInTexts::shiftOpened(copy, *inputs_.openShift) : QString();
}

QList<PosSignInState::LedgerRow> PosSignInState::shiftRows(const PosCopy& copy) const
{
    if (!inputs_.openShift) return {};
    const PosOpenShiftSummary& shift = *inputs_.openShift;
    // The third value, true, sets the accent and so marks the drafts row alone.
    return {{copy.summaryOrders, QString::number(shift.paidOrders)},
            {copy.summaryTaken, PosSignInTexts::shiftTaken(shift)},
            {copy.summaryDrafts, QString::number(shift.draftOrders), true}};
}

QList<PosSignInState::LedgerRow> PosSignInState::backendRows(const PosCopy& copy) const
{
    QList<LedgerRow> rows;
    // The host row comes first when there are facts, so the terminal is row 0 or row 1; look rows
    // up by label, not by position.
    if (inputs_.facts) rows.append({copy.odooRowLabel, inputs_.facts->host});
    rows.append({copy.ledgerTerminal, inputs_.identity.terminalName});
    rows.append({copy.ledgerStore, inputs_.identity.storeName});
    return rows;
}
