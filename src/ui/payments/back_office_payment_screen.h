#pragma once

#include "core/payments/payment_form_state.h"
#include "ui/accounting/ledger_screen_services.h"
#include "ui/payments/payment_form_screen.h"
#include "ui/widgets/date_pick_dialog.h"

#include <QPointer>
#include <QStringList>

class ConfirmationDialog;
class PaymentKindSelectors;
class PaymentStatusCard;
class QCalendarWidget;
class QFrame;
class QToolButton;

// The back office's payment form. It creates a payment (a draft, with its
// draft journal entry) or shows a stored one: a draft can be edited and
// saved, cancelled or (cancelled) reset to draft; a posted one reset or
// cancelled from its status card; Cancel and Reset ask first and test the
// accounting right again as they run. It opens the payment's journal entry
// and, for a posted customer or supplier payment, the match screen. A new
// inbound customer payment can settle ticked open invoices at once.
class BackOfficePaymentScreen : public PaymentFormScreen {
    Q_OBJECT
public:
    // On a stored payment or (none) a new one.
    BackOfficePaymentScreen(Services services, LedgerScreenServices ledger, std::optional<Payment> payment,
                            QWidget* parent = nullptr);

    // The rights tested again as Cancel and Reset run, unless the opener
    // names its own (any one of them will do): the accounting right.
    void setEntryRights(QStringList rights) { state_.setEntryRights(std::move(rights)); }

    const QString& paymentType() const { return state_.paymentType(); }
    const QDateTime& paymentDate() const { return state_.paymentDate(); }
    const std::vector<Account>& expenseAccounts() const { return state_.expenseAccounts(); }

    QPushButton* cancelDraftButton() const { return cancelDraft_; }
    QPushButton* resetCancelledButton() const { return resetCancelled_; }
    QFrame* statusCard() const;
    QLabel* statusBadge() const;
    QLabel* statusNotice() const;
    QPushButton* viewJournalEntryButton() const;
    QPushButton* statusResetButton() const;
    QPushButton* statusCancelButton() const;
    QPushButton* matchButton() const { return match_; }
    QPushButton* typeButton(const QString& paymentType) const;
    QPushButton* partnerTypeButton(const QString& partnerType) const;
    QComboBox* expenseAccountBox() const { return account_; }
    QToolButton* dateEditButton() const { return dateEdit_; }
    // The open date picker and its calendar, if any.
    DatePickDialog* datePicker() const { return datePicker_; }
    QCalendarWidget* calendar() const;
    // The question Cancel or Reset asks, while it is open.
    ConfirmationDialog* question() const;

Q_SIGNALS:
    // A state change or an opening of the journal entry ended without closing.
    void actionFailed();

protected:
    PaymentFormState& state() override { return state_; }
    const PaymentFormState& state() const override { return state_; }
    PaymentFormState::Save check() const override;
    void addParts(Place place, QBoxLayout* layout) override;
    void showMode() override;
    void retranslate() override;
    void showAccounts(std::vector<Account> accounts) override;

private:
    void addBarParts(QBoxLayout* layout);
    void addTopParts(QBoxLayout* layout);
    QWidget* referenceCard(QWidget* parent);
    QWidget* expenseBlock(QWidget* parent);
    void connectParts();
    void setPaymentType(const QString& paymentType);
    void setPartnerType(const QString& partnerType);
    void pickDay();
    // Asks, then sets the stored payment's state ("cancel" or "draft").
    void askPaymentState(const QString& state);
    void changePaymentState(const QString& state);
    void openJournalEntry();
    void openMatch();
    void failed(const QString& message);

    LedgerScreenServices ledger_;
    BackOfficePaymentState state_;
    QPushButton* cancelDraft_ = nullptr;
    QPushButton* resetCancelled_ = nullptr;
    QToolButton* refresh_ = nullptr;
    PaymentStatusCard* status_ = nullptr;
    QPushButton* match_ = nullptr;
    QWidget* reference_ = nullptr;
    QLabel* referenceHeading_ = nullptr;
    QLabel* referenceLine_ = nullptr;
    PaymentKindSelectors* selectors_ = nullptr;
    QWidget* expense_ = nullptr;
    QComboBox* account_ = nullptr;
    QToolButton* dateEdit_ = nullptr;
    QPointer<DatePickDialog> datePicker_;
    QPointer<ConfirmationDialog> question_;
};
