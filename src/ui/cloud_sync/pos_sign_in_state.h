#pragma once

#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/cloud_seams/pos_terminal_identity.h"
#include "core/cloud_sync/pos_backend_facts.h"
#include "core/cloud_sync/pos_open_shift_summary.h"
#include "ui/pos_kit/pos_backend_state.h"
#include "ui/pos_kit/pos_enums.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct PosCopy;

// What the cashier login hands the sign-in page on every rebuild.
struct PosSignInInputs {
    PosTerminalIdentity identity;
    PosBackendState backend;
    PosEdition edition = PosEdition::retail;
    std::optional<PosRememberedCashier> remembered;
    std::optional<PosOpenShiftSummary> openShift;
    std::optional<PosBackendFacts> facts;
    std::optional<QString> error;
    bool busy = false;
};

// The sign-in page without its widgets: which of the two forms shows, what
// submitting hands on, and the lines the page shows from its inputs, in the
// copy of the page's language. The fresh form asks for the e-mail; the
// remembered one shows the last cashier's card and asks only for the
// password. "now" is the caller's (the program's clock).
//
// Threads: any one thread at a time.
class PosSignInState {
public:
    // What a submission hands the caller.
    struct Submission {
        QString email;
        QString password;
        bool remember = false;
    };
    // A row of the ledger panel; an accented value is drawn in the kit's blue.
    struct LedgerRow {
        QString label;
        QString value;
        bool accent = false;
    };

    // Opens on the remembered form when a cashier is remembered.
    explicit PosSignInState(PosSignInInputs inputs);

    const PosSignInInputs& inputs() const { return inputs_; }
    bool isFresh() const { return fresh_; }
    // The fresh form when asked for or when no cashier is remembered, else
    // the remembered one. True when that changed the form.
    bool showForm(bool fresh);
    // The caller's rebuild: without a remembered cashier the fresh form; one
    // who arrives while the fresh form is empty (typing false) brings his
    // form; otherwise the form stays. True when that changed the form.
    bool setInputs(PosSignInInputs inputs, bool typing);
    // The way back to the remembered form: on the fresh one, with a cashier remembered.
    bool offersBackToRemembered() const { return fresh_ && inputs_.remembered.has_value(); }

    // What submitting hands on: the typed e-mail trimmed on the fresh form,
    // the remembered cashier's on his; none while busy.
    std::optional<Submission> submission(const QString& typedEmail, const QString& password, bool remember) const;
    // "Sign in" on the fresh form, "Continue shift" on the remembered one;
    // an ellipsis follows while busy.
    QString submitLabel(const PosCopy& copy) const;
    // The error under the form; empty when none is shown.
    QString error() const;

    // "till-01 · Main Street": the terminal and its store.
    QString identityLine() const;
    // The build line; empty when the identity has none.
    QString buildLine() const;
    // The fresh form's hint naming the web console; empty without its host.
    QString freshHint(const PosCopy& copy) const;
    // The age of the last contact when online with one; else none.
    std::optional<QString> connectionAge(const PosCopy& copy, const QDateTime& now) const;
    // The connection line as read: the online label and the age, or the
    // offline title and its explanation.
    QString connectionText(const PosCopy& copy, const QDateTime& now) const;

    // The remembered cashier's card: his initial, his name (the e-mail when
    // he has none) and "e-mail · last signed in …"; empty when none.
    QString rememberedInitial() const;
    QString rememberedName() const;
    QString rememberedMeta(const PosCopy& copy, const QDateTime& now) const;

    // The shift left open: when and by whom it was opened, then orders, taken
    // and drafts; empty without an open shift.
    QString openedLine(const PosCopy& copy) const;
    QList<LedgerRow> shiftRows(const PosCopy& copy) const;
    // The backend: the web console's host (with facts only), the terminal and the store.
    QList<LedgerRow> backendRows(const PosCopy& copy) const;

private:
    PosSignInInputs inputs_;
    bool fresh_;
};
