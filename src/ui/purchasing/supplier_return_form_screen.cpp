/*
 * Edits one supplier return and carries it from draft to confirmed and refunded. The widgets hold
 * little of their own: user actions go to state_, whose changed and busyChanged signals lead back
 * to showReturn() and showBusy(), which redraw from it. Longer operations take a callback wrapped
 * by settles(), which announces the end and reports failures in one way. A supplier comes first,
 * then a bill to load lines from, then saving, and confirming needs a saved return.
 */
#include "ui/purchasing/supplier_return_form_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/payments/payment_method.h"
#include "core/settings/currency_format.h"
#include "ui/documents/document_look.h"
#include "ui/documents/register_payment_dialog.h"
#include "ui/purchasing/supplier_bill_picker_dialog.h"
#include "ui/purchasing/supplier_return_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace DocumentLook;
using namespace LayoutBuilder;
using Outcome = DocumentScreenState::Outcome;

QString returnAmount(double value) { return CurrencyFormat::amountText(value); }

QFrame* returnCard(QWidget* parent, const char* name)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QString::fromLatin1(name));
    card->setProperty("surface", QStringLiteral("card"));
    return card;
}

// The two-text arg() fills %1 and %2 in one pass and the next call fills %3. The result is a
// closed rule, so a caller can append further rules, as buildConfirm() does for the disabled
// state.
QString filledButton(const QColor& colour, const char* padding = "6px 14px", int weight = 600)
{
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border: none;"
               " border-radius: 4px; padding: %2; font-weight: %3; }")
        .arg(colour.name(), QString::fromLatin1(padding))
        .arg(weight);
}

QToolButton* lineButton(QWidget* row, const char* name, const char* icon, const QColor& colour)
{
    auto* button = new QToolButton(row);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 20, colour));
    button->setAutoRaise(true);
    return button;
}

QLineEdit* readOnlyField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

}  // namespace

namespace {

// The names of the form's parts; the bar and the header are the return's own.
DocumentFormPage::Look returnFormLook()
{
    return {.save = "saveButton",
            .discard = "discardButton",
            .number = "returnNumberField",
            .date = "returnDateField",
            .secondDate = "returnSecondDate",
            .secondDateIcon = "event",
            .notes = "returnNotes",
            .datePicker = "returnDatePicker",
            .secondDatePicker = "returnSecondDatePicker"};
}

}  // namespace

// state_ is built from services_ and not from the parameter, which has been moved from by then;
// services_ therefore has to be declared before state_. The order in the body matters too:
// showReturn() writes to widgets that build() makes, and the signals are connected before
// initData() starts the first load.
SupplierReturnFormScreen::SupplierReturnFormScreen(std::optional<SupplierReturn> shown,
                                                   SupplierReturnScreenServices services, QWidget* parent)
    : DocumentFormPage("supplierReturnForm", returnFormLook(), parent),
      services_(std::move(services)),
      state_(std::move(shown), {services_.returns, services_.bills, services_.partners, services_.accounting})
{
    build();
    retranslate();
    connect(&state_, &DocumentScreenState::changed, this, &SupplierReturnFormScreen::showReturn);
    connect(&state_, &DocumentScreenState::busyChanged, this, &SupplierReturnFormScreen::showBusy);
    initData();
}

// Null before the first opening and again once the closed dialog has been deleted.
SupplierBillPickerDialog* SupplierReturnFormScreen::billPicker() const { return picker_.data(); }

RegisterPaymentDialog* SupplierReturnFormScreen::refundDialog() const { return refund_.data(); }

// Wraps the follow-up of an operation. A failure shows a red message, passed through failedText
// when there is one, and skips `ended`. Any other outcome reaches `ended`, a refusal included, so
// a callback that needs success has to check the outcome itself.
DocumentScreenState::Ended SupplierReturnFormScreen::settles(std::function<void(const Outcome&)> ended,
                                                             std::function<QString(const QString&)> failedText)
{
    return [this, ended = std::move(ended), failedText = std::move(failedText)](const Outcome& outcome) {
        // Said first: what follows may take the page away.
        Q_EMIT settled();
        if (outcome.kind == Outcome::Kind::failed)
            snack(failedText ? failedText(outcome.message) : outcome.message, kRed);
        else if (ended)
            ended(outcome);
    };
}

void SupplierReturnFormScreen::build()
{
    pages_ = new QStackedWidget(this);
    // The loading view has to be added first: initData() switches between index 0 for it and index
    // 1 for the form.
    pages_->addWidget(ListPages::loading(kBlue, pages_));
    auto* page = new QWidget(pages_);
    auto* outer = static_cast<QVBoxLayout*>(Column{buildBar(page)}.noMargins().spacing(0).attachTo(page));
    QVBoxLayout* body = scrolledBody(page, outer, 12);
    body->setContentsMargins(16, 12, 16, 16);
    QWidget* header = buildHeader(page);
    QWidget* items = buildItems(page);
    QPlainTextEdit* notes = makeNotes(page, 2, 16);
    buildConfirm(page);
    // This list sets the order on the screen, apart from the order in which the parts were made;
    // the final stretch keeps them together at the top.
    for (const Entry& part :
         {Entry(header), Entry(items), Entry(notesCaption()), Entry(notes), Entry(items_.confirm), Entry(Stretch{})})
        part.addTo(body);
    pages_->addWidget(page);
    Column{pages_}.noMargins().attachTo(this);
}

QWidget* SupplierReturnFormScreen::buildBar(QWidget* page)
{
    auto* bar = returnCard(page, "returnActionBar");
    bar_.markPaid = new QPushButton(bar);
    bar_.markPaid->setObjectName(QStringLiteral("markPaidButton"));
    bar_.markPaid->setIcon(MaterialIcons::icon(QStringLiteral("payment"), 18, Qt::white));
    bar_.markPaid->setStyleSheet(filledButton(kGreen));
    connect(bar_.markPaid, &QPushButton::clicked, this, &SupplierReturnFormScreen::markAsPaid);
    bar_.save = new QPushButton(L::in(this).productFormSave(), bar);
    bar_.save->setObjectName(QStringLiteral("saveButton"));
    bar_.save->setStyleSheet(filledButton(kBlue));
    connect(bar_.save, &QPushButton::clicked, this, &SupplierReturnFormScreen::saveReturn);
    bar_.discard = new QPushButton(L::in(this).discard(), bar);
    bar_.discard->setObjectName(QStringLiteral("discardButton"));
    bar_.discard->setFlat(true);
    connect(bar_.discard, &QPushButton::clicked, this, [this] { discard(); });
    bar_.refresh = new QToolButton(bar);
    bar_.refresh->setObjectName(QStringLiteral("refreshButton"));
    bar_.refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    bar_.refresh->setAutoRaise(true);
    bar_.refresh->setToolTip(L::in(this).refresh());
    connect(bar_.refresh, &QToolButton::clicked, this, &SupplierReturnFormScreen::initData);
    Row{bar_.markPaid, bar_.save, bar_.discard, Stretch{}, bar_.refresh}.margins(16, 8, 16, 8).attachTo(bar);
    return bar;
}

QWidget* SupplierReturnFormScreen::buildHeader(QWidget* page)
{
    auto* header = returnCard(page, "returnHeader");
    header_.supplierLabel = text(header, {}, "secondary");
    header_.supplier = new QComboBox(header);
    header_.supplier->setObjectName(QStringLiteral("supplierBox"));
    header_.supplier->setMinimumWidth(240);
    // activated fires for the user's choice and not when code changes the box. showReturn() clears
    // and refills it on each redraw, and with currentIndexChanged that would choose a supplier
    // again each time.
    connect(header_.supplier, &QComboBox::activated, this,
            [this](int index) { state_.chooseSupplier(header_.supplier->itemData(index).toLongLong()); });
    header_.stateBadge = new QLabel(header);
    header_.stateBadge->setObjectName(QStringLiteral("returnStateBadge"));
    header_.stateBadge->setTextFormat(Qt::PlainText);
    header_.dateLabel = text(header, {}, "secondary");
    header_.date = readOnlyField(header, "returnDateField");
    header_.date->addAction(MaterialIcons::icon(QStringLiteral("calendar_today"), 16, kGrey),
                            QLineEdit::TrailingPosition);
    header_.billLabel = text(header, {}, "secondary");
    header_.bill = readOnlyField(header, "returnBillField");
    header_.load = new QPushButton(header);
    header_.load->setObjectName(QStringLiteral("loadFromBillButton"));
    header_.load->setIcon(MaterialIcons::icon(QStringLiteral("download"), 18, kBlue));
    connect(header_.load, &QPushButton::clicked, this, &SupplierReturnFormScreen::loadFromInvoice);
    Column{header_.supplierLabel, Row{Stretched{header_.supplier, 1}, header_.stateBadge},
           Row{Stretched{Column{header_.dateLabel, header_.date}, 1},
               Stretched{Column{header_.billLabel, header_.bill}, 1}},
           header_.load}
        .margins(16, 12, 16, 12)
        .attachTo(header);
    return header;
}

QWidget* SupplierReturnFormScreen::buildItems(QWidget* page)
{
    auto* items = returnCard(page, "returnItems");
    items_.title = text(items, {});
    items_.title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    // Starts empty and is kept, so rebuildLines() can replace the rows while the title and the
    // totals stay in place.
    items_.lines = static_cast<QVBoxLayout*>(Column{}.spacing(0).make());
    items_.tax = text(items, {});
    items_.tax->setObjectName(QStringLiteral("returnTax"));
    items_.total = text(items, {});
    items_.total->setObjectName(QStringLiteral("returnTotal"));
    items_.total->setStyleSheet(QStringLiteral("font-weight: 700;"));
    Column{items_.title, items_.lines,
           Column{Aligned{items_.tax, Qt::AlignTrailing}, Aligned{items_.total, Qt::AlignTrailing}}}
        .margins(16, 12, 16, 12)
        .attachTo(items);
    return items;
}

void SupplierReturnFormScreen::buildConfirm(QWidget* page)
{
    items_.confirm = new QPushButton(page);
    items_.confirm->setObjectName(QStringLiteral("confirmReturnButton"));
    items_.confirm->setMinimumHeight(40);
    // The plain rule sets a background for all states, so without the second one a disabled button
    // would stay orange.
    items_.confirm->setStyleSheet(filledButton(kOrange, "8px", 700) +
                                  QStringLiteral(" QPushButton:disabled { background: %1; }").arg(kGrey.name()));
    connect(items_.confirm, &QPushButton::clicked, this, &SupplierReturnFormScreen::confirmReturn);
}

void SupplierReturnFormScreen::retranslate()
{
    // The button is null until build() has run, which makes it the sign that there are widgets to
    // translate.
    if (!bar_.markPaid) return;
    bar_.markPaid->setText(L::in(this).markPaid());
    header_.supplier->setPlaceholderText(L::in(this).supplier());
    header_.supplierLabel->setText(L::in(this).supplier());
    header_.dateLabel->setText(L::in(this).date());
    // The same text is used with a colon elsewhere; as a caption above its field it drops it, so
    // "Invoice:" would read "Invoice".
    header_.billLabel->setText(L::in(this).originalInvoice().remove(QLatin1Char(':')).trimmed());
    header_.load->setText(L::in(this).loadItemsFromInvoice());
    items_.title->setText(L::in(this).returnItems());
    notesCaption()->setText(L::in(this).notes());
    showConfirmText();
    if (!state_.isLoading()) showReturn();
}

void SupplierReturnFormScreen::showConfirmText()
{
    // A button takes "&" for a shortcut mark: the text's own one is doubled.
    QString text = L::in(this).confirmReturnAndAdjustStock();
    // "A & B" is set as "A && B" and drawn as "A & B" again. While an operation runs, the ellipsis
    // takes the text's place, so this has to be called whenever the busy state changes.
    items_.confirm->setText(state_.isBusy() ? QStringLiteral("…")
                                            : text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void SupplierReturnFormScreen::snack(const QString& text, const QColor& color, int ms)
{
    SnackBar::showColored(this, text, color, ms);
}

void SupplierReturnFormScreen::showBusy()
{
    // Busy decides whether the buttons are enabled and showReturn() whether they are visible, so
    // neither undoes the other.
    const bool busy = state_.isBusy();
    bar_.save->setEnabled(!busy);
    items_.confirm->setEnabled(!busy);
    bar_.markPaid->setEnabled(!busy);
    showConfirmText();
}

void SupplierReturnFormScreen::initData()
{
    pages_->setCurrentIndex(0);
    state_.load(settles(
        [this](const Outcome&) {
            // The notes are filled here and not in showReturn(), which runs on each change of the
            // state and would overwrite what the user has typed since.
            notesField()->setPlainText(state_.notes());
            pages_->setCurrentIndex(1);
        },
        [this](const QString& message) {
            // On failure settles() calls this function and not the one above, so it also has to
            // leave the loading view; otherwise the form would stay hidden behind it.
            pages_->setCurrentIndex(1);
            return message;
        }));
}

void SupplierReturnFormScreen::showReturn()
{
    // Redraws the form from one copy of the return. A draft can be edited; in other states the
    // supplier box is locked, the notes are read-only and the load, save and confirm buttons are
    // hidden.
    const SupplierReturn shown = state_.shownReturn();
    const bool draft = shown.isDraft();
    header_.supplier->clear();
    for (const Partner& p : state_.suppliers())
        header_.supplier->addItem(p.name, QVariant::fromValue(p.id.value_or(0)));
    // A partner id of 0 means that no supplier is chosen. findData also gives -1 when the supplier
    // is not in the list, and in both cases the box shows its placeholder.
    header_.supplier->setCurrentIndex(
        shown.partnerId != 0 ? header_.supplier->findData(QVariant::fromValue(shown.partnerId)) : -1);
    header_.supplier->setEnabled(draft);
    const QColor color = SupplierReturnLook::stateColor(shown.state);
    header_.stateBadge->setText(SupplierReturnLook::stateText(this, shown.state));
    header_.stateBadge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 4px;"
                                                     " padding: 2px 8px; font-size: 11px; font-weight: 600; }")
                                          .arg(color.name()));
    header_.date->setText(Time::localDay(shown.returnDate.date()));
    header_.bill->setText(shown.originalInvoiceName.value_or(QString()));
    header_.load->setVisible(draft);
    notesField()->setReadOnly(!draft);
    bar_.save->setVisible(draft);
    items_.confirm->setVisible(draft);
    bar_.markPaid->setVisible(state_.offersRefund());
    rebuildLines();
}

void SupplierReturnFormScreen::rebuildLines()
{
    clearRows(items_.lines);
    // The lists point at buttons of the rows just cleared, so they are emptied as well before
    // lineRow() fills them again.
    items_.minus.clear();
    items_.plus.clear();
    items_.remove.clear();
    const SupplierReturn shown = state_.shownReturn();
    for (std::size_t i = 0; i < shown.lines.size(); ++i) items_.lines->addWidget(lineRow(i, shown.isDraft()));
    items_.tax->setText(L::in(this).tax() + QLatin1Char(' ') +
                        BidiText::leftToRightIn(this, returnAmount(shown.amountTax)));
    items_.total->setText(L::in(this).posOrdersTotalLabel() + QLatin1Char(' ') +
                          BidiText::leftToRightIn(this, returnAmount(shown.amountTotal)));
    // Comes last, after the new rows and totals are in place.
    LeadingAlignment::apply(this);
}

// Builds the row of line i and appends its buttons to the lists in items_, so rows have to be made
// in ascending order from emptied lists. The handlers keep i by value; after a line is removed,
// the rebuilt rows carry the new indexes.
QFrame* SupplierReturnFormScreen::lineRow(std::size_t i, bool draft)
{
    const SupplierReturn shown = state_.shownReturn();
    // Refers into the local copy above, which therefore has to live as long as this name is used.
    const SupplierReturnLine& line = shown.lines[i];
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("returnLine"));
    // The line goes above each row but the first, so three rows get two. Naming the frame keeps
    // the border off the labels inside, which are frames too.
    if (i > 0) row->setStyleSheet(QStringLiteral("QFrame#returnLine { border-top: 1px solid rgba(128,128,128,60); }"));
    auto* texts = static_cast<QVBoxLayout*>(Column{}.spacing(2).make());
    auto* name = text(row, line.productName);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    if (line.variantName && !line.variantName->isEmpty()) texts->addWidget(text(row, *line.variantName, "secondary"));
    texts->addWidget(text(
        row, BidiText::leftToRightIn(this, returnAmount(line.priceUnit) + L::in(this).perUnitSuffix()), "secondary"));
    auto* cells = static_cast<QHBoxLayout*>(Row{Stretched{texts, 1}}.margins(0, 8, 0, 8).attachTo(row));
    QToolButton* minus = nullptr;
    QToolButton* plus = nullptr;
    QToolButton* remove = nullptr;
    QLabel* quantity = nullptr;
    if (draft) {
        auto* left = text(row,
                          L::in(this).remainingLabel() + QLatin1Char(' ') +
                              BidiText::leftToRightIn(this, returnAmount(remainingOf(i))),
                          "secondary");
        left->setObjectName(QStringLiteral("lineRemaining"));
        texts->addWidget(left);
        minus = lineButton(row, "lineMinus", "remove_circle_outline", kGrey);
        // The quantity is read at the click and not kept from when the row was built: a line at 2
        // asks for 1. Whether the asked value is taken is decided by the state.
        connect(minus, &QToolButton::clicked, this, [this, i] {
            if (i < shownReturn().lines.size()) updateLineQuantity(i, shownReturn().lines[i].quantity - 1);
        });
        plus = lineButton(row, "linePlus", "add_circle_outline", kBlue);
        connect(plus, &QToolButton::clicked, this, [this, i] {
            if (i < shownReturn().lines.size()) updateLineQuantity(i, shownReturn().lines[i].quantity + 1);
        });
        quantity = text(row, BidiText::leftToRightIn(this, returnAmount(line.quantity)));
        quantity->setMinimumWidth(48);
        quantity->setAlignment(Qt::AlignCenter);
        for (QWidget* w : {static_cast<QWidget*>(minus), static_cast<QWidget*>(quantity), static_cast<QWidget*>(plus)})
            cells->addWidget(w);
    } else {
        quantity = text(row, L::in(this).qtyPrefix() + BidiText::leftToRightIn(this, returnAmount(line.quantity)));
        cells->addWidget(quantity);
    }
    quantity->setObjectName(QStringLiteral("lineQuantity"));
    auto* total = text(row, BidiText::leftToRightIn(this, returnAmount(line.priceTotal)));
    total->setObjectName(QStringLiteral("lineTotal"));
    total->setMinimumWidth(72);
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    total->setStyleSheet(QStringLiteral("font-weight: 600;"));
    cells->addWidget(total);
    if (draft) {
        remove = lineButton(row, "lineRemove", "delete", kRed);
        connect(remove, &QToolButton::clicked, this, [this, i] { removeLine(i); });
        cells->addWidget(remove);
    }
    // A return that is no draft adds null pointers here, which keeps position i in each list
    // matched to line i.
    items_.minus << minus;
    items_.plus << plus;
    items_.remove << remove;
    return row;
}

void SupplierReturnFormScreen::loadFromInvoice()
{
    if (!state_.partnerId()) {
        snack(L::in(this).pleaseSelectSupplierFirst(), kOrange);
        return;
    }
    // The picker opens for any outcome but a failure; if no bill can be returned, the picker
    // itself says so.
    state_.findBills(settles([this](const Outcome&) { openBillPicker(); }));
}

void SupplierReturnFormScreen::openBillPicker()
{
    auto* picker = new SupplierBillPickerDialog(state_.returnableBills(), services_.currency, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the choice is handled here. The picker still exists at this
    // point, because deletion on close waits for the event loop.
    connect(picker, &QDialog::accepted, this, [this, picker] {
        if (picker->picked()) useBill(*picker->picked());
    });
    picker_ = picker;
    picker->open();
}

void SupplierReturnFormScreen::useBill(const PurchaseOrder& bill)
{
    state_.useBill(bill, settles([this](const Outcome& outcome) {
                       // A refusal means here that nothing on the bill is left to return. It is no
                       // failure, so settles() shows no message and this callback has to.
                       if (outcome.kind == Outcome::Kind::refused)
                           snack(L::in(this).allItemsAlreadyReturned(), kOrange, 4000);
                   }));
}

void SupplierReturnFormScreen::updateLineQuantity(std::size_t index, double asked)
{
    const auto change = state_.changeQuantity(index, asked);
    // An unchanged quantity ends here, so neither the message nor the rebuild follows.
    if (!change.changed) return;
    if (change.capped) {
        // Written like a quantity in the bill form: a remaining 3 reads "3.0" and 2.5 stays "2.5".
        QString shown = QString::number(change.remaining, 'g', 15);
        if (!shown.contains(QLatin1Char('.')) && !shown.contains(QLatin1Char('e'))) shown += QStringLiteral(".0");
        snack(L::in(this).cannotReturnMoreThanRemaining(BidiText::leftToRightIn(this, shown)), kOrange, 1000);
    }
    // The totals depend on the quantities, so the whole list is redrawn and not just this row.
    rebuildLines();
}

void SupplierReturnFormScreen::removeLine(std::size_t index)
{
    // The index is checked because the click may come from a row drawn before the lines last
    // changed.
    if (!state_.isDraft() || index >= shownReturn().lines.size()) return;
    state_.removeLine(index);
    rebuildLines();
}

void SupplierReturnFormScreen::saveReturn()
{
    // Checked before anything is sent: a value names the reason not to save, and without one the
    // save goes ahead.
    if (const auto stop = state_.saveStop()) {
        snack(*stop == SupplierReturnFormState::SaveStop::noSupplier ? L::in(this).poSelectSupplier()
                                                                     : L::in(this).pleaseAddAtLeastOneItem(),
              kOrange);
        return;
    }
    state_.save(settles(
        [this](const Outcome& outcome) {
            // settles() passes a refusal on as well; the form then stays open with the user's
            // entries. After a success it closes and reports that something was saved.
            if (!outcome.ok()) return;
            snack(L::in(this).returnSavedSuccessfully(), kGreen);
            finish(true);
        },
        [this](const QString& message) { return L::in(this).errorSavingReturn(message); }));
}

void SupplierReturnFormScreen::confirmReturn()
{
    // Confirming works on the stored return, so one that is new or has no id yet has to be saved
    // first.
    if (state_.isNew() || !shownReturn().id) {
        snack(L::in(this).pleaseSaveReturnFirst(), kOrange);
        return;
    }
    auto* ask = new ConfirmationDialog(this, L::in(this).confirmReturn(), L::in(this).confirmReturnMessage(),
                                       L::in(this).cancel(), L::in(this).confirm(), false);
    ask->setObjectName(QStringLiteral("confirmReturnDialog"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, &SupplierReturnFormScreen::confirmAsked);
    ask->open();
}

void SupplierReturnFormScreen::confirmAsked()
{
    // Unlike a save, this leaves the page open, so the user can go on to the refund from here.
    state_.confirm(settles([this](const Outcome&) { snack(L::in(this).returnConfirmed(), kGreen); }));
}

void SupplierReturnFormScreen::markAsPaid()
{
    // Asked again at the click, as the state may have changed since the button was last shown or
    // hidden.
    if (!shownReturn().id || !state_.offersRefund()) return;
    state_.findRefundMethods(settles([this](const Outcome&) { openRefund(); }));
}

void SupplierReturnFormScreen::openRefund()
{
    const SupplierReturn shown = shownReturn();
    const QString confirm = L::in(this).confirmPayment();
    auto* dialog = new RegisterPaymentDialog(
        RegisterPaymentDialog::Due{shown.amountTotal, shown.amountRefunded},
        RegisterPaymentDialog::Wording{confirm, confirm, L::in(this).invalidAmount(),
                                       L::in(this).paymentWillBeCreatedImmediately()},
        state_.refundMethods(), services_.currency,
        [this](const PaymentMethod& method, double amount, RegisterPaymentDialog::Done done) {
            // A copy of the guarded pointer, tied to this dialog: it turns null if the dialog is
            // deleted while the refund runs, and it does not follow refund_ to a dialog opened
            // later.
            QPointer<RegisterPaymentDialog> asked = refund_;
            // Does not go through settles(), because a failure belongs in the open dialog, where
            // the user can correct the entry, and not in a message on the form. It therefore has
            // to emit settled() itself on both paths.
            state_.refund(method, amount, [this, asked, done](const Outcome& outcome) {
                if (!outcome.ok()) {
                    if (asked) done(outcome.message);
                    Q_EMIT settled();
                    return;
                }
                // An empty result tells the dialog that the refund went through. The signal comes
                // before finish(), which may take the page away.
                if (asked) done(std::nullopt);
                snack(L::in(this).paymentRegistered(), kGreen);
                Q_EMIT settled();
                finish(true);
            });
        },
        this);
    dialog->setObjectName(QStringLiteral("refundDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    refund_ = dialog;
    dialog->open();
}
