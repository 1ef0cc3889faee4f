#pragma once

#include "core/accounting/account.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment.h"
#include "core/payments/payment_method.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// What both modes of the payment form hold, without the screen: the methods
// offered, the partner chosen, the partner's open invoices with their ticks,
// whether the form is reading or storing, and the checks a save makes on
// what was typed. Only a new inbound customer payment settles invoices; a
// ticked invoice is settled in full, and the ticked ones must add up to the
// amount within the settlement's tolerance.
//
// Threads: one thread at a time.
class PaymentFormState {
public:
    // Why a save stops before anything is stored, in the order the checks run.
    enum class Refusal {
        none,
        readOnly,                // the stored payment is no draft
        noRight,                 // the user may no longer collect
        amountRequired,          // the amount field is empty
        invalidAmount,           // not a finite number above zero
        partnerRequired,         // no partner chosen
        expenseAccountRequired,  // an expense with no account chosen
        noMethods,               // no method is offered at all
        methodRequired,          // no method chosen
        invoicesRequired,        // a collection with no invoice ticked
        tickedTotalDiffers,      // the ticked invoices do not add up to the amount
    };
    // What a save stores, or why it stops.
    struct Save {
        Refusal refusal = Refusal::none;
        Payment payment;
        std::vector<InvoiceAllocation> ticked;
        PaymentMethod method;
        bool needsShift = false;  // a new cash-like collection needs an open shift
        double tickedTotal = 0;   // what the ticked invoices add up to
        bool ok() const { return refusal == Refusal::none; }
    };
    // What the form offers to type and choose, as the screen read it.
    struct Typed {
        QString amount;
        int method = -1;   // the chosen method's position in methods()
        int account = -1;  // the chosen expense account's position in expenseAccounts()
        QString memo;
    };
    // Whether the signed-in user holds a right, asked as a step runs.
    using HasRight = std::function<bool(const QString& right)>;

    virtual ~PaymentFormState() = default;

    // The methods a payment may use of those stored: the active ones, but
    // the customer's account.
    static std::vector<PaymentMethod> offeredMethods(std::vector<PaymentMethod> stored);
    const std::vector<PaymentMethod>& methods() const { return methods_; }
    void setMethods(std::vector<PaymentMethod> methods) { methods_ = std::move(methods); }
    // The method the form shows first: the stored payment's while it is
    // offered, else the first; -1 when none is offered.
    int shownMethod() const;

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    void setLoading(bool loading) { loading_ = loading; }
    void setSaving(bool saving) { saving_ = saving; }
    // Whether CONFIRM (or Save) may be pressed: nothing is being read or stored.
    bool canConfirm() const { return !loading_ && !saving_; }

    // The stored payment shown; none for a new one.
    const std::optional<Payment>& given() const { return given_; }
    const QString& paymentType() const { return paymentType_; }
    const QString& partnerType() const { return partnerType_; }
    const QDateTime& paymentDate() const { return paymentDate_; }
    bool isExpense() const { return partnerType_ == QLatin1String(Payment::kExpense); }

    std::optional<long long> partnerId() const { return partnerId_; }
    const QString& partnerName() const { return partnerName_; }
    // Chooses a partner; the open invoices of the one before go.
    void choosePartner(long long id, const QString& name);

    // Whether the form offers the partner's open invoices to settle.
    bool offersInvoices() const;
    // Whether the chosen partner's open invoices are to be read now.
    bool wantsInvoices() const { return partnerId_.has_value() && offersInvoices(); }
    bool isLoadingInvoices() const { return invoicesLoading_; }
    void startInvoices() { invoicesLoading_ = true; }
    // The open invoices read for a partner; false (nothing changes) when
    // another partner was chosen since.
    bool setOpenInvoices(long long partnerId, std::vector<InvoiceAllocation> invoices);
    const std::vector<InvoiceAllocation>& openInvoices() const { return invoices_; }
    // Ticks or unticks an open invoice; the total the ticked ones settle,
    // which the amount field takes when it is above zero.
    double toggleInvoice(std::size_t index, bool ticked);
    std::vector<InvoiceAllocation> tickedInvoices() const;

    // The amount typed, or why it is none.
    static Refusal amountRefusal(const QString& text);
    static std::optional<double> amountOf(const QString& text);

protected:
    // Dated now; a stored payment brings its types, partner and date.
    explicit PaymentFormState(std::optional<Payment> given = std::nullopt);

    // The checks both modes make, each in its place: the amount typed and
    // the method chosen go into the payment.
    static Refusal checkAmount(const QString& text, Save& save);
    Refusal checkMethod(int index, Save& save) const;
    // Fills in the ticked invoices and refuses a total that is not the amount.
    Refusal checkTicked(std::vector<InvoiceAllocation> ticked, double amount, Save& save) const;
    void clearPartner();

    std::optional<Payment> given_;
    QString paymentType_ = QString::fromLatin1(Payment::kInbound);
    QString partnerType_ = QStringLiteral("customer");
    QDateTime paymentDate_;

private:
    std::vector<PaymentMethod> methods_;
    std::optional<long long> partnerId_;
    QString partnerName_;
    std::vector<InvoiceAllocation> invoices_;
    bool loading_ = true;
    bool saving_ = false;
    bool invoicesLoading_ = false;
};

// The collection at the till: a customer pays open invoices in full. CONFIRM
// stores a posted inbound payment that settles the ticked invoices; a
// cash-like method needs an open shift.
class CollectionPaymentState : public PaymentFormState {
public:
    // Either right lets a user collect.
    static QStringList rights();

    // The payment CONFIRM stores, dated now, or why it stops.
    Save save(const Typed& typed, const HasRight& hasRight) const;
};

// The back office's payment: a new one (a draft, with its draft journal
// entry) or a stored one. A draft is edited and saved, cancelled, or, once
// cancelled, reset to draft; a posted one is reset or cancelled from its
// status card; a posted customer or supplier payment is matched to open
// documents.
class BackOfficePaymentState : public PaymentFormState {
public:
    // The right the entry asks for, unless the opener names its own.
    static constexpr const char* kRight = "accounting.access";

    // A stored payment, or (none) a new one dated now.
    explicit BackOfficePaymentState(std::optional<Payment> given);

    bool isEditing() const { return given_.has_value(); }
    // A new payment, or a stored draft.
    bool canEdit() const;

    // The payment type; refused while the payment cannot be edited.
    bool setPaymentType(const QString& paymentType);
    // The partner type, with the payment type it implies: money comes from
    // a customer and goes to a supplier or an expense. The chosen partner
    // and the open invoices go. Refused while the payment cannot be edited.
    bool setPartnerType(const QString& partnerType);
    // The payment date becomes the start of that day; refused while the
    // payment cannot be edited or the day is no day.
    bool setPaymentDay(const QDate& day);

    // The expense accounts of the chart; those of other types are left out.
    void setAccounts(std::vector<Account> accounts);
    const std::vector<Account>& expenseAccounts() const { return expenseAccounts_; }
    // The account the form offers first: "6100" when there is one, else the
    // first; -1 when there is none.
    int shownAccount() const;

    // The buttons of the action bar and the status card.
    bool showsCancelDraft() const { return given_ && canEdit(); }
    bool showsResetCancelled() const { return stateIs(Payment::kCancel); }
    bool showsJournalEntry() const { return given_ && given_->journalEntryId.has_value(); }
    bool showsStatusReset() const { return stateIs(Payment::kPosted); }
    bool showsStatusCancel() const { return stateIs(Payment::kDraft) || stateIs(Payment::kPosted); }
    // A posted customer or supplier payment that no order or bill settled
    // by itself is matched to open documents.
    bool offersMatch() const;
    bool showsReference() const { return given_ && given_->referenceType.has_value(); }

    // The rights that let Cancel and Reset run (any one will do).
    void setEntryRights(QStringList rights) { entryRights_ = std::move(rights); }
    bool mayChangeState(const HasRight& hasRight) const;

    // The payment Save stores (an edit keeps what the form does not show),
    // or why it stops.
    Save save(const Typed& typed) const;

private:
    bool stateIs(const char* state) const { return given_ && given_->state == QLatin1String(state); }

    std::vector<Account> expenseAccounts_;
    QStringList entryRights_{QString::fromLatin1(kRight)};
};
