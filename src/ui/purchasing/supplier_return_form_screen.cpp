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

SupplierBillPickerDialog* SupplierReturnFormScreen::billPicker() const { return picker_.data(); }

RegisterPaymentDialog* SupplierReturnFormScreen::refundDialog() const { return refund_.data(); }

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
    pages_->addWidget(ListPages::loading(kBlue, pages_));
    auto* page = new QWidget(pages_);
    auto* outer = static_cast<QVBoxLayout*>(Column{buildBar(page)}.noMargins().spacing(0).attachTo(page));
    QVBoxLayout* body = scrolledBody(page, outer, 12);
    body->setContentsMargins(16, 12, 16, 16);
    QWidget* header = buildHeader(page);
    QWidget* items = buildItems(page);
    QPlainTextEdit* notes = makeNotes(page, 2, 16);
    buildConfirm(page);
    for (const Entry& part :
         {Entry(header), Entry(items), Entry(notesCaption()), Entry(notes), Entry(confirm_), Entry(Stretch{})})
        part.addTo(body);
    pages_->addWidget(page);
    Column{pages_}.noMargins().attachTo(this);
}

QWidget* SupplierReturnFormScreen::buildBar(QWidget* page)
{
    auto* bar = returnCard(page, "returnActionBar");
    markPaid_ = new QPushButton(bar);
    markPaid_->setObjectName(QStringLiteral("markPaidButton"));
    markPaid_->setIcon(MaterialIcons::icon(QStringLiteral("payment"), 18, Qt::white));
    markPaid_->setStyleSheet(filledButton(kGreen));
    connect(markPaid_, &QPushButton::clicked, this, &SupplierReturnFormScreen::markAsPaid);
    save_ = new QPushButton(L::in(this).productFormSave(), bar);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setStyleSheet(filledButton(kBlue));
    connect(save_, &QPushButton::clicked, this, &SupplierReturnFormScreen::saveReturn);
    discard_ = new QPushButton(L::in(this).discard(), bar);
    discard_->setObjectName(QStringLiteral("discardButton"));
    discard_->setFlat(true);
    connect(discard_, &QPushButton::clicked, this, [this] { discard(); });
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    refresh_->setAutoRaise(true);
    refresh_->setToolTip(L::in(this).refresh());
    connect(refresh_, &QToolButton::clicked, this, &SupplierReturnFormScreen::initData);
    Row{markPaid_, save_, discard_, Stretch{}, refresh_}.margins(16, 8, 16, 8).attachTo(bar);
    return bar;
}

QWidget* SupplierReturnFormScreen::buildHeader(QWidget* page)
{
    auto* header = returnCard(page, "returnHeader");
    supplierLabel_ = text(header, {}, "secondary");
    supplier_ = new QComboBox(header);
    supplier_->setObjectName(QStringLiteral("supplierBox"));
    supplier_->setMinimumWidth(240);
    connect(supplier_, &QComboBox::activated, this,
            [this](int index) { state_.chooseSupplier(supplier_->itemData(index).toLongLong()); });
    stateBadge_ = new QLabel(header);
    stateBadge_->setObjectName(QStringLiteral("returnStateBadge"));
    stateBadge_->setTextFormat(Qt::PlainText);
    dateLabel_ = text(header, {}, "secondary");
    date_ = readOnlyField(header, "returnDateField");
    date_->addAction(MaterialIcons::icon(QStringLiteral("calendar_today"), 16, kGrey), QLineEdit::TrailingPosition);
    billLabel_ = text(header, {}, "secondary");
    bill_ = readOnlyField(header, "returnBillField");
    load_ = new QPushButton(header);
    load_->setObjectName(QStringLiteral("loadFromBillButton"));
    load_->setIcon(MaterialIcons::icon(QStringLiteral("download"), 18, kBlue));
    connect(load_, &QPushButton::clicked, this, &SupplierReturnFormScreen::loadFromInvoice);
    Column{supplierLabel_, Row{Stretched{supplier_, 1}, stateBadge_},
           Row{Stretched{Column{dateLabel_, date_}, 1}, Stretched{Column{billLabel_, bill_}, 1}}, load_}
        .margins(16, 12, 16, 12)
        .attachTo(header);
    return header;
}

QWidget* SupplierReturnFormScreen::buildItems(QWidget* page)
{
    auto* items = returnCard(page, "returnItems");
    itemsTitle_ = text(items, {});
    itemsTitle_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    lines_ = static_cast<QVBoxLayout*>(Column{}.spacing(0).make());
    tax_ = text(items, {});
    tax_->setObjectName(QStringLiteral("returnTax"));
    total_ = text(items, {});
    total_->setObjectName(QStringLiteral("returnTotal"));
    total_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    Column{itemsTitle_, lines_, Column{Aligned{tax_, Qt::AlignTrailing}, Aligned{total_, Qt::AlignTrailing}}}
        .margins(16, 12, 16, 12)
        .attachTo(items);
    return items;
}

void SupplierReturnFormScreen::buildConfirm(QWidget* page)
{
    confirm_ = new QPushButton(page);
    confirm_->setObjectName(QStringLiteral("confirmReturnButton"));
    confirm_->setMinimumHeight(40);
    confirm_->setStyleSheet(filledButton(kOrange, "8px", 700) +
                            QStringLiteral(" QPushButton:disabled { background: %1; }").arg(kGrey.name()));
    connect(confirm_, &QPushButton::clicked, this, &SupplierReturnFormScreen::confirmReturn);
}

void SupplierReturnFormScreen::retranslate()
{
    if (!markPaid_) return;
    markPaid_->setText(L::in(this).markPaid());
    supplier_->setPlaceholderText(L::in(this).supplier());
    supplierLabel_->setText(L::in(this).supplier());
    dateLabel_->setText(L::in(this).date());
    billLabel_->setText(L::in(this).originalInvoice().remove(QLatin1Char(':')).trimmed());
    load_->setText(L::in(this).loadItemsFromInvoice());
    itemsTitle_->setText(L::in(this).returnItems());
    notesCaption()->setText(L::in(this).notes());
    showConfirmText();
    if (!state_.isLoading()) showReturn();
}

void SupplierReturnFormScreen::showConfirmText()
{
    // A button takes "&" for a shortcut mark: the text's own one is doubled.
    QString text = L::in(this).confirmReturnAndAdjustStock();
    confirm_->setText(state_.isBusy() ? QStringLiteral("…") : text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void SupplierReturnFormScreen::snack(const QString& text, const QColor& color, int ms)
{
    SnackBar::showColored(this, text, color, ms);
}

void SupplierReturnFormScreen::showBusy()
{
    const bool busy = state_.isBusy();
    save_->setEnabled(!busy);
    confirm_->setEnabled(!busy);
    markPaid_->setEnabled(!busy);
    showConfirmText();
}

void SupplierReturnFormScreen::initData()
{
    pages_->setCurrentIndex(0);
    state_.load(settles(
        [this](const Outcome&) {
            notesField()->setPlainText(state_.notes());
            pages_->setCurrentIndex(1);
        },
        [this](const QString& message) {
            pages_->setCurrentIndex(1);
            return message;
        }));
}

void SupplierReturnFormScreen::showReturn()
{
    const SupplierReturn shown = state_.shownReturn();
    const bool draft = shown.isDraft();
    supplier_->clear();
    for (const Partner& p : state_.suppliers()) supplier_->addItem(p.name, QVariant::fromValue(p.id.value_or(0)));
    supplier_->setCurrentIndex(shown.partnerId != 0 ? supplier_->findData(QVariant::fromValue(shown.partnerId)) : -1);
    supplier_->setEnabled(draft);
    const QColor color = SupplierReturnLook::stateColor(shown.state);
    stateBadge_->setText(SupplierReturnLook::stateText(this, shown.state));
    stateBadge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 4px;"
                                              " padding: 2px 8px; font-size: 11px; font-weight: 600; }")
                                   .arg(color.name()));
    date_->setText(Time::localDay(shown.returnDate.date()));
    bill_->setText(shown.originalInvoiceName.value_or(QString()));
    load_->setVisible(draft);
    notesField()->setReadOnly(!draft);
    save_->setVisible(draft);
    confirm_->setVisible(draft);
    markPaid_->setVisible(state_.offersRefund());
    rebuildLines();
}

void SupplierReturnFormScreen::rebuildLines()
{
    clearRows(lines_);
    minus_.clear();
    plus_.clear();
    remove_.clear();
    const SupplierReturn shown = state_.shownReturn();
    for (std::size_t i = 0; i < shown.lines.size(); ++i) lines_->addWidget(lineRow(i, shown.isDraft()));
    tax_->setText(L::in(this).tax() + QLatin1Char(' ') + BidiText::leftToRightIn(this, returnAmount(shown.amountTax)));
    total_->setText(L::in(this).posOrdersTotalLabel() + QLatin1Char(' ') +
                    BidiText::leftToRightIn(this, returnAmount(shown.amountTotal)));
    LeadingAlignment::apply(this);
}

QFrame* SupplierReturnFormScreen::lineRow(std::size_t i, bool draft)
{
    const SupplierReturn shown = state_.shownReturn();
    const SupplierReturnLine& line = shown.lines[i];
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("returnLine"));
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
    minus_ << minus;
    plus_ << plus;
    remove_ << remove;
    return row;
}

void SupplierReturnFormScreen::loadFromInvoice()
{
    if (!state_.partnerId()) {
        snack(L::in(this).pleaseSelectSupplierFirst(), kOrange);
        return;
    }
    state_.findBills(settles([this](const Outcome&) { openBillPicker(); }));
}

void SupplierReturnFormScreen::openBillPicker()
{
    auto* picker = new SupplierBillPickerDialog(state_.returnableBills(), services_.currency, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] {
        if (picker->picked()) useBill(*picker->picked());
    });
    picker_ = picker;
    picker->open();
}

void SupplierReturnFormScreen::useBill(const PurchaseOrder& bill)
{
    state_.useBill(bill, settles([this](const Outcome& outcome) {
                       if (outcome.kind == Outcome::Kind::refused)
                           snack(L::in(this).allItemsAlreadyReturned(), kOrange, 4000);
                   }));
}

void SupplierReturnFormScreen::updateLineQuantity(std::size_t index, double asked)
{
    const auto change = state_.changeQuantity(index, asked);
    if (!change.changed) return;
    if (change.capped) {
        QString shown = QString::number(change.remaining, 'g', 15);
        if (!shown.contains(QLatin1Char('.')) && !shown.contains(QLatin1Char('e'))) shown += QStringLiteral(".0");
        snack(L::in(this).cannotReturnMoreThanRemaining(BidiText::leftToRightIn(this, shown)), kOrange, 1000);
    }
    rebuildLines();
}

void SupplierReturnFormScreen::removeLine(std::size_t index)
{
    if (!state_.isDraft() || index >= shownReturn().lines.size()) return;
    state_.removeLine(index);
    rebuildLines();
}

void SupplierReturnFormScreen::saveReturn()
{
    if (const auto stop = state_.saveStop()) {
        snack(*stop == SupplierReturnFormState::SaveStop::noSupplier ? L::in(this).poSelectSupplier()
                                                                     : L::in(this).pleaseAddAtLeastOneItem(),
              kOrange);
        return;
    }
    state_.save(settles(
        [this](const Outcome& outcome) {
            if (!outcome.ok()) return;
            snack(L::in(this).returnSavedSuccessfully(), kGreen);
            finish(true);
        },
        [this](const QString& message) { return L::in(this).errorSavingReturn(message); }));
}

void SupplierReturnFormScreen::confirmReturn()
{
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
    state_.confirm(settles([this](const Outcome&) { snack(L::in(this).returnConfirmed(), kGreen); }));
}

void SupplierReturnFormScreen::markAsPaid()
{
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
            QPointer<RegisterPaymentDialog> asked = refund_;
            state_.refund(method, amount, [this, asked, done](const Outcome& outcome) {
                if (!outcome.ok()) {
                    if (asked) done(outcome.message);
                    Q_EMIT settled();
                    return;
                }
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
