/*
 * Builds the accounting side's form for one payment, new or given, on top of the shared payment
 * form. Its parts are added place by place through addParts and wired up once the last of them
 * exists. From then on state_ holds the decisions: the handlers give it a choice, then showMode
 * and retranslate redraw the widgets from it. Cancelling or resetting goes from a question,
 * through a fresh check of the right, to background work whose answer comes back to this screen.
 * The journal entry and the invoice matching open as further screens.
 */
#include "ui/payments/back_office_payment_screen.h"

#include "core/accounting/journal_entry_service.h"
#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/reconciliation_service.h"
#include "core/settings/currency_format.h"
#include "core/users/signed_in_user.h"
#include "ui/accounting/journal_entry_form_screen.h"
#include "ui/payments/payment_form_parts.h"
#include "ui/payments/payment_match_screen.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

// Green marks a completed action in the snack bars, red a refused or failed one.
const QColor kOfficeGreen(0x2E, 0x7D, 0x32);
const QColor kOfficeRed(0xC6, 0x28, 0x28);
const QString kOfficeBold = QStringLiteral("font-weight: 600;");

QToolButton* officeIconButton(QWidget* parent, const QString& objectName, const QString& icon, int size,
                              const QColor& colour)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    b->setIcon(MaterialIcons::icon(icon, size, colour));
    return b;
}

}  // namespace

BackOfficePaymentScreen::BackOfficePaymentScreen(Services services, LedgerScreenServices ledger,
                                                 std::optional<Payment> payment, QWidget* parent)
    : PaymentFormScreen(services, &ledger.accounting, parent),
      ledger_(ledger),
      state_(std::move(payment))
{
    // Building the parts reads state_ (addTopParts looks at the given payment), so it has to wait
    // for the body, when the members exist. The texts below in turn need the fields that are built
    // here.
    open();
    if (const std::optional<Payment>& given = state_.given()) {
        fields_.amount->setText(CurrencyFormat::amountText(given->amount));
        fields_.memo->setPlainText(given->memo.value_or(QString()));
        fields_.chosen->setText(state_.partnerName());
    }
}

void BackOfficePaymentScreen::addParts(Place place, QBoxLayout* layout)
{
    // The order of the places matters: dateRow wires up the buttons of bar, barEnd and top, so it
    // has to come after them.
    switch (place) {
        case Place::bar:
            addBarParts(layout);
            break;
        case Place::barEnd:
            refresh_ = officeIconButton(this, QStringLiteral("refreshPaymentForm"), QStringLiteral("refresh"), 20,
                                        QColor(0x9E, 0x9E, 0x9E));
            layout->addWidget(refresh_);
            break;
        case Place::top:
            addTopParts(layout);
            break;
        case Place::fields:
            layout->addWidget(expenseBlock(this));
            break;
        case Place::dateRow:
            dateEdit_ = officeIconButton(this, QStringLiteral("editPaymentDate"), QStringLiteral("edit"), 18,
                                         QColor(0x71, 0x4B, 0x67));
            layout->addWidget(dateEdit_);
            // The last of the parts: they are all made.
            connectParts();
            break;
    }
}

void BackOfficePaymentScreen::addBarParts(QBoxLayout* layout)
{
    cancelDraft_ = new QPushButton(L::in(this).paymentFormCancelDraft(), this);
    cancelDraft_->setObjectName(QStringLiteral("cancelDraftPayment"));
    // The same red as kOfficeRed, written out for the style sheet; a change to one needs the
    // other.
    cancelDraft_->setStyleSheet(QStringLiteral("color: #C62828; font-weight: 600;"));
    resetCancelled_ = new QPushButton(L::in(this).paymentFormResetCancelled(), this);
    resetCancelled_->setObjectName(QStringLiteral("resetCancelledPayment"));
    layout->addWidget(cancelDraft_);
    layout->addWidget(resetCancelled_);
}

void BackOfficePaymentScreen::addTopParts(QBoxLayout* layout)
{
    status_ = new PaymentStatusCard(this);
    layout->addWidget(status_);
    // Made without a text: retranslate sets it, and showMode decides whether the button is seen.
    match_ = new QPushButton(this);
    match_->setObjectName(QStringLiteral("matchInvoices"));
    match_->setMinimumHeight(36);
    layout->addWidget(match_);
    layout->addWidget(referenceCard(this));
    const std::optional<Payment>& given = state_.given();
    // The selectors start in their expense form only for a given payment of the expense type; a
    // new payment starts with false.
    selectors_ = new PaymentKindSelectors(given && given->partnerType == QLatin1String(Payment::kExpense), this);
    layout->addWidget(selectors_);
}

QWidget* BackOfficePaymentScreen::referenceCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("paymentReferenceCard"));
    // The selector names the card itself, so the border is not inherited by the labels inside it.
    card->setStyleSheet(
        QStringLiteral("#paymentReferenceCard { border: 1px solid palette(mid); border-radius: 8px; }"));
    referenceHeading_ = PlainLabel::make(QString(), card, kOfficeBold);
    referenceLine_ = PlainLabel::make(QString(), card);
    referenceLine_->setObjectName(QStringLiteral("paymentReference"));
    Column{referenceHeading_, referenceLine_}.margins(14, 8, 14, 8).attachTo(card);
    reference_ = card;
    return card;
}

// The labels and the combo box are children of expense_, so showMode hides or shows the whole
// block through that one widget.
QWidget* BackOfficePaymentScreen::expenseBlock(QWidget* parent)
{
    expense_ = new QWidget(parent);
    account_ = new QComboBox(expense_);
    account_->setObjectName(QStringLiteral("expenseAccount"));
    Column{
        PlainLabel::make(L::in(this).paymentFormExpenseAccount(), expense_, kOfficeBold),
        PlainLabel::make(L::in(this).paymentFormAccount(), expense_),
        account_,
    }
        .noMargins()
        .attachTo(expense_);
    return expense_;
}

// Needs all the part pointers set, as status_ is dereferenced right away. Called once per form: a
// second call would connect each button twice, and one click would then run its handler twice.
void BackOfficePaymentScreen::connectParts()
{
    // Two buttons lead to each state, one in the bar and one in the status card. Both go through
    // the same question, so neither changes the payment directly.
    const auto asks = [this](QPushButton* button, const char* state) {
        connect(button, &QPushButton::clicked, this, [this, state] { askPaymentState(QString::fromLatin1(state)); });
    };
    asks(cancelDraft_, Payment::kCancel);
    asks(resetCancelled_, Payment::kDraft);
    asks(status_->resetButton(), Payment::kDraft);
    asks(status_->cancelButton(), Payment::kCancel);
    connect(refresh_, &QToolButton::clicked, this, &BackOfficePaymentScreen::load);
    connect(status_->viewEntryButton(), &QPushButton::clicked, this, &BackOfficePaymentScreen::openJournalEntry);
    connect(match_, &QPushButton::clicked, this, &BackOfficePaymentScreen::openMatch);
    connect(selectors_, &PaymentKindSelectors::paymentTypeChosen, this, &BackOfficePaymentScreen::setPaymentType);
    connect(selectors_, &PaymentKindSelectors::partnerTypeChosen, this, &BackOfficePaymentScreen::setPartnerType);
    connect(dateEdit_, &QToolButton::clicked, this, &BackOfficePaymentScreen::pickDay);
}

QFrame* BackOfficePaymentScreen::statusCard() const { return status_; }
QLabel* BackOfficePaymentScreen::statusBadge() const { return status_->badge(); }
QLabel* BackOfficePaymentScreen::statusNotice() const { return status_->notice(); }
QPushButton* BackOfficePaymentScreen::viewJournalEntryButton() const { return status_->viewEntryButton(); }
QPushButton* BackOfficePaymentScreen::statusResetButton() const { return status_->resetButton(); }
QPushButton* BackOfficePaymentScreen::statusCancelButton() const { return status_->cancelButton(); }

QPushButton* BackOfficePaymentScreen::typeButton(const QString& paymentType) const
{
    return selectors_->typeButton(paymentType);
}

QPushButton* BackOfficePaymentScreen::partnerTypeButton(const QString& partnerType) const
{
    return selectors_->partnerTypeButton(partnerType);
}

QCalendarWidget* BackOfficePaymentScreen::calendar() const { return datePicker_ ? datePicker_->calendar() : nullptr; }

ConfirmationDialog* BackOfficePaymentScreen::question() const
{
    // A closed dialog can still exist for a moment, because its deletion is deferred. Testing for
    // visibility keeps such a leftover from counting as an open question.
    return question_ && question_->isVisible() ? question_.data() : nullptr;
}

// Adds the account to what the shared form has typed. It is passed as a row number, which fits
// because showAccounts fills the combo box in the order of state_.expenseAccounts(): row 2 is the
// third expense account, and -1 means the list is empty.
PaymentFormState::Save BackOfficePaymentScreen::check() const
{
    PaymentFormState::Typed fields = typed();
    fields.account = account_->currentIndex();
    return state_.save(fields);
}

void BackOfficePaymentScreen::showAccounts(std::vector<Account> accounts)
{
    state_.setAccounts(std::move(accounts));
    // Without this, a reload would append the accounts again and the rows would no longer match
    // those of state_.
    account_->clear();
    for (const Account& a : state_.expenseAccounts()) account_->addItem(a.code + QStringLiteral(" - ") + a.name);
    // Qt makes the first item added to an empty combo box current, so with a negative
    // shownAccount() row 0 stays selected.
    if (state_.shownAccount() >= 0) account_->setCurrentIndex(state_.shownAccount());
}

void BackOfficePaymentScreen::setPaymentType(const QString& paymentType)
{
    // The invoices are shown anew only when state_ reports a change, but the mode is redrawn
    // either way, so that the selector buttons agree with state_ after a click that changed
    // nothing.
    if (state_.setPaymentType(paymentType)) showInvoices();
    showMode();
}

void BackOfficePaymentScreen::setPartnerType(const QString& partnerType)
{
    if (!state_.setPartnerType(partnerType)) {
        showMode();
        return;
    }
    // The chosen partner and the search text belong to the former type, so they are emptied before
    // the partners of the new type are loaded. The heading names the type, hence retranslate; the
    // expense block depends on it too, hence showMode.
    fields_.chosen->clear();
    fields_.search->clear();
    showInvoices();
    loadPartners();
    retranslate();
    showMode();
}

void BackOfficePaymentScreen::pickDay()
{
    // A click while a picker is open does nothing, so two pickers never compete for the date.
    if (!state_.canEdit() || datePicker_) return;
    datePicker_ = DatePickDialog::pick(this, QStringLiteral("paymentDatePicker"),
                                       {.selected = state_.paymentDate().date(),
                                        .first = QDate(2000, 1, 1),
                                        .last = QDate(2100, 1, 1),
                                        .cancelText = L::in(this).cancel(),
                                        .okText = L::in(this).ok()});
    connect(datePicker_, &DatePickDialog::picked, this, [this](const QDate& day) {
        if (state_.setPaymentDay(day)) retranslate();
    });
}

// Brings the widgets in line with state_ and can be repeated at will. When the payment cannot be
// edited, the input fields stay readable but disabled, while the confirm and date buttons
// disappear.
void BackOfficePaymentScreen::showMode()
{
    const bool editable = state_.canEdit();
    confirm_->setVisible(editable);
    cancelDraft_->setVisible(state_.showsCancelDraft());
    resetCancelled_->setVisible(state_.showsResetCancelled());
    selectors_->draw(state_);
    for (QWidget* w : std::initializer_list<QWidget*>{fields_.search, fields_.customers, fields_.amount, fields_.method,
                                                      fields_.memo, account_})
        w->setEnabled(editable);
    expense_->setVisible(state_.isExpense());
    dateEdit_->setVisible(editable);
    match_->setVisible(state_.offersMatch());
    reference_->setVisible(state_.showsReference());
    // Relies on showsReference() being true only for a given payment with a reference type, since
    // both are dereferenced without a further test. The name may be absent. It gets its own text
    // direction, so that an Arabic name beside a Latin type, or the reverse, does not reorder the
    // line.
    if (state_.showsReference()) {
        const Payment& given = *state_.given();
        referenceLine_->setText(*given.referenceType + QStringLiteral(": ") +
                                BidiText::ownDirectionIn(this, given.referenceName.value_or(QString())));
    }
    status_->draw(state_);
}

void BackOfficePaymentScreen::retranslate()
{
    // Comes first, so that the texts set below for the confirm button and the partner heading have
    // the last word.
    PaymentFormScreen::retranslate();
    const AppLocalizations& t = L::in(this);
    if (state_.isEditing()) confirm_->setText(t.paymentMethodFormSave());
    refresh_->setToolTip(t.refresh());
    status_->retranslate();
    match_->setText(t.matchInvoices());
    referenceHeading_->setText(t.reconciledDocument());
    selectors_->retranslate();
    // Expense is tested first because its payee is optional. Otherwise the heading joins two
    // texts: "supplier" gives selectPartner(), a dash and supplier(), and any other type ends in
    // customer().
    if (state_.isExpense()) {
        fields_.partnerHeading->setText(t.paymentFormPayeeOptional());
    } else {
        fields_.partnerHeading->setText(
            t.selectPartner() + QStringLiteral(" — ") +
            (state_.partnerType() == QLatin1String("supplier") ? t.supplier() : t.customer()));
    }
}

// Returns as soon as the question is open; the change itself runs later, from the accepted signal.
// A payment without an id is not stored yet and has no state to change, and a second click while
// the question shows is ignored.
void BackOfficePaymentScreen::askPaymentState(const QString& state)
{
    const std::optional<Payment>& given = state_.given();
    if (!given || !given->id || question()) return;
    const AppLocalizations& t = L::in(this);
    auto* dialog = state == QLatin1String(Payment::kCancel)
                       ? new ConfirmationDialog(this, t.cancelPaymentConfirm(), t.cancelPaymentMessage(), t.no(),
                                                t.cancelPayment(), true)
                       : new ConfirmationDialog(this, t.resetToDraftConfirm(), t.resetToDraftMessage(), t.cancel(),
                                                t.reset(), false);
    dialog->setObjectName(QStringLiteral("paymentStateQuestion"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    question_ = dialog;
    connect(dialog, &QDialog::accepted, this, [this, state] { changePaymentState(state); });
    dialog->open();
}

void BackOfficePaymentScreen::changePaymentState(const QString& state)
{
    const std::optional<Payment>& given = state_.given();
    // Tested again here because time passes between the question and its answer, and a save may
    // have begun meanwhile.
    if (!given || !given->id || state_.isSaving()) return;
    // The right again as it runs: the form may have stood open a while.
    SignedInUser* signedIn = &services_.signedIn;
    if (!state_.mayChangeState([signedIn](const QString& right) { return signedIn->hasAccess(right); })) {
        SnackBar::showColored(this, L::in(this).paymentFormNoPermissionToChange(), kOfficeRed);
        Q_EMIT actionFailed();
        return;
    }
    // Set before the work starts, so that a repeated request is turned away above. Each of the
    // three outcomes (changed, not found, error) has to undo both lines, or the form would stay
    // locked.
    state_.setSaving(true);
    confirm_->setEnabled(false);
    ReconciliationService* settlements = &services_.settlements;
    const long long id = *given->id;
    // Only posting carries a time. For the cancel and draft states that the buttons ask for, this
    // is a null QDateTime.
    const QDateTime posted = state == QLatin1String(Payment::kPosted) ? Clock::now() : QDateTime();
    // The work captures the service pointer and copies of the values, not the screen, so it
    // touches no widget off the UI thread. The service must outlive it.
    keep(AsyncRun::run(
        this, [settlements, id, state, posted] { return settlements->changePaymentState(id, state, posted); },
        [this, state](bool changed) {
            state_.setSaving(false);
            confirm_->setEnabled(true);
            if (!changed) {
                SnackBar::showColored(this, L::in(this).paymentFormPaymentNotFound(), kOfficeRed);
                Q_EMIT actionFailed();
                return;
            }
            // Shown over the window rather than this form, because finish(true) follows; the
            // failure messages stay on the form.
            SnackBar::showColored(window(),
                                  state == QLatin1String(Payment::kCancel) ? L::in(this).paymentCancelledSuccess()
                                                                           : L::in(this).paymentResetSuccess(),
                                  kOfficeGreen);
            finish(true);
        },
        [this](const QString& message) {
            state_.setSaving(false);
            confirm_->setEnabled(true);
            failed(message);
        }));
}

void BackOfficePaymentScreen::failed(const QString& message)
{
    SnackBar::showColored(this, L::in(this).errorPrefix() + message, kOfficeRed);
    Q_EMIT actionFailed();
}

void BackOfficePaymentScreen::openJournalEntry()
{
    const std::optional<Payment>& given = state_.given();
    if (!given || !given->journalEntryId) return;
    JournalEntryService* entries = &ledger_.journalEntries;
    const long long id = *given->journalEntryId;
    // The entry is read afresh by its id, so one that no longer exists arrives here as an empty
    // optional and gives a message instead of a screen.
    keep(AsyncRun::run(
        this, [entries, id] { return entries->getEntryById(id); },
        [this](std::optional<JournalEntry> entry) {
            if (!entry) {
                SnackBar::showColored(this, L::in(this).paymentFormJournalEntryNotFound(), kOfficeRed);
                Q_EMIT actionFailed();
                return;
            }
            // The services and the entry are copied into the function that makes the screen, so it
            // does not depend on this form's members.
            const LedgerScreenServices ledger = ledger_;
            const QString title = entry->name;
            OdooScaffold::open(
                this, [title](const QObject*) { return title; },
                OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")),
                [ledger, entry] { return new JournalEntryFormScreen(ledger, entry); }, ledger.frame);
        },
        [this](const QString& message) { failed(message); }));
}

void BackOfficePaymentScreen::openMatch()
{
    const std::optional<Payment>& given = state_.given();
    if (!given || !given->id) return;
    // The matching screen may close after this form is gone. The guarded pointer is then null, and
    // no message is attempted on a deleted widget.
    QPointer<BackOfficePaymentScreen> self(this);
    ReconciliationService* settlements = &services_.settlements;
    const CurrencyFormat* currency = &services_.currency;
    const Payment payment = *given;
    OdooScaffold::open(
        this, [](const QObject* context) { return L::in(context).matchInvoices(); },
        OdooScaffold::applicationOf(this, QStringLiteral("accounting_app")),
        [self, settlements, currency, payment]() -> QWidget* {
            auto* screen = new PaymentMatchScreen(*settlements, *currency, payment);
            // Closing without having settled anything passes false and stays silent.
            QObject::connect(screen, &PaymentMatchScreen::closed, self, [self](bool settled) {
                if (settled && self)
                    SnackBar::showColored(self->window(), L::in(self).paymentFormMatchedToInvoices(), kOfficeGreen);
            });
            return screen;
        },
        ledger_.frame);
}
