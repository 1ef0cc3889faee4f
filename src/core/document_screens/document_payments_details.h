#pragma once

#include "core/common/log.h"
#include "core/document_screens/document_screen_state.h"
#include "core/payments/document_payment.h"
#include "core/payments/payment_reconciliation.h"

#include <QString>
#include <optional>
#include <utility>

// What a paid document's details offer whatever the document is: its
// payment data as last read, that data read again, and a settlement row
// undone. The screen's shared part (its settlements and payment history)
// works through this.
class PaidDocumentState : public DocumentScreenState {
public:
    virtual const DocumentPayment::Data& paymentData() const = 0;
    // The settlement row at index, or null past the last one.
    const PaymentReconciliation* settlement(std::size_t index) const
    {
        const auto& rows = paymentData().reconciliations;
        return index < rows.size() ? &rows[index] : nullptr;
    }
    virtual void load() = 0;
    virtual void unreconcile(long long reconciliationId, Ended ended) = 0;

protected:
    using DocumentScreenState::DocumentScreenState;
};

// The details of a document that is paid by payments settled against it (a
// customer invoice through CustomerInvoiceActions, a vendor bill through
// PurchaseOrderActions): the document as shown, its payment data as last
// read (Actions::Details: the payment methods, the payments made from the
// document, its settlement rows and the document as stored once its paid
// state was brought in step), and the steps both take through their actions:
//
// - load: reads the payment data; the document shown becomes the one read.
//   A failure keeps what is shown and is logged.
// - a step that changes the document (receive, confirm, cancel): runs while
//   the state is busy, shows the document it gives, then loads again.
// - a payment and an unreconcile: while busy; once done, loads again.
// - reload: after the document was edited in its form, reads it again by its
//   id and loads.
//
// A step other than a payment starts only while no other runs and the
// document has an id.
template <typename Actions, typename Document>
class DocumentPaymentsDetails : public PaidDocumentState {
public:
    using Details = typename Actions::Details;

    const Document& document() const { return document_; }
    const Details& details() const { return details_; }
    const DocumentPayment::Data& paymentData() const override { return details_; }
    bool hasPaymentMethods() const { return !details_.methods.empty(); }
    // Whether the settlement row can be undone: a reconciled one.
    bool offersUnreconcile(std::size_t index) const
    {
        return index < details_.reconciliations.size() &&
               details_.reconciliations[index].state == QLatin1String(PaymentReconciliation::kReconciled);
    }

    void load() override
    {
        setLoading(true);
        Actions* actions = &actions_;
        const Document shown = document_;
        run([actions, shown] { return actions->details(shown); },
            [this](Details details) {
                details_ = std::move(details);
                document_ = details_.*member_;
                setLoading(false);
                Q_EMIT changed();
                Q_EMIT loaded();
            },
            [this](const QString& message) {
                Log::warn(QStringLiteral("Error loading payment data: ") + message);
                setLoading(false);
                Q_EMIT loaded();
            });
    }

    // Undoes the settlement row of that id: refused when the store found
    // nothing to undo.
    void unreconcile(long long reconciliationId, Ended ended) override
    {
        if (isBusy()) return;
        setBusy(true);
        Actions* actions = &actions_;
        run([actions, reconciliationId] { return actions->unreconcile(reconciliationId); },
            [this, ended](bool undone) {
                setBusy(false);
                tell(ended, undone ? Outcome::done() : Outcome::refused());
                if (undone) load();
            },
            [this, ended](const QString& message) {
                setBusy(false);
                tell(ended, Outcome::failed(message));
            });
    }

protected:
    // member: where Details keeps the document.
    DocumentPaymentsDetails(Document shown, Actions& actions, Document Details::*member, QObject* parent)
        : PaidDocumentState(parent),
          actions_(actions),
          document_(std::move(shown)),
          member_(member)
    {
        details_.*member_ = document_;
    }

    // A step that gives the changed document: Document step(Actions&, long long id).
    template <typename Step>
    void change(Step step, Ended ended, bool loadAfterFailure = false)
    {
        if (isBusy() || !document_.id) return;
        setBusy(true);
        Actions* actions = &actions_;
        const long long id = *document_.id;
        run([actions, id, step] { return step(*actions, id); },
            [this, ended](Document result) {
                document_ = std::move(result);
                setBusy(false);
                Q_EMIT changed();
                tell(ended, Outcome::done());
                load();
            },
            [this, ended, loadAfterFailure](const QString& message) {
                setBusy(false);
                tell(ended, Outcome::failed(message));
                if (loadAfterFailure) load();
            });
    }

    // A payment from the document: long long pay(Actions&, long long id),
    // which gives the payment's id.
    template <typename Pay>
    void pay(Pay pay, Ended ended)
    {
        if (!document_.id) return;
        setBusy(true);
        Actions* actions = &actions_;
        const long long id = *document_.id;
        run([actions, id, pay] { return pay(*actions, id); },
            [this, ended](long long) {
                setBusy(false);
                tell(ended, Outcome::done());
                load();
            },
            [this, ended](const QString& message) {
                setBusy(false);
                tell(ended, Outcome::failed(message));
            });
    }

    // The document read again by its id (std::optional<Document> read(long
    // long id), off the UI thread), then its payment data.
    template <typename Read>
    void reloadWith(Read read)
    {
        if (!document_.id) return;
        const long long id = *document_.id;
        run([read, id] { return read(id); },
            [this](std::optional<Document> stored) {
                if (stored) {
                    document_ = std::move(*stored);
                    Q_EMIT changed();
                }
                load();
            });
    }

    Actions& actions_;

private:
    Document document_;
    Details details_;
    Document Details::*member_;
};
