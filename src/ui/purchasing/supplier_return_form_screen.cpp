#include "ui/purchasing/supplier_return_form_screen.h"

#include "core/accounting/accounting_service.h"
#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_store.h"
#include "core/payments/payment_method.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/settings/currency_format.h"
#include "ui/purchasing/supplier_bill_picker_dialog.h"
#include "ui/purchasing/supplier_return_look.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/register_payment_dialog.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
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
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace InvoiceLook;

QString returnAmount(double value) { return CurrencyFormat::amountText(value); }

QFrame* returnCard(QWidget* parent, const char* name)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QString::fromLatin1(name));
    card->setProperty("surface", QStringLiteral("card"));
    return card;
}

// What the form reads as it opens: the suppliers, and what the return's bill leaves.
struct ReturnFormData {
    std::vector<Partner> suppliers;
    SupplierReturnService::Remaining remaining;
    QString number;  // a new return's
};

// A bill's draft lines cut to what remains, and what remains.
struct ReturnFromBill {
    std::vector<SupplierReturnLine> lines;
    SupplierReturnService::Remaining remaining;
};

}  // namespace

SupplierReturnFormScreen::SupplierReturnFormScreen(std::optional<SupplierReturn> shown,
                                                   SupplierReturnScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      opened_(std::move(shown))
{
    setObjectName(QStringLiteral("supplierReturnForm"));
    setAutoFillBackground(true);
    build();
    retranslate();
    initData();
}

SupplierReturnFormScreen::~SupplierReturnFormScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

SupplierBillPickerDialog* SupplierReturnFormScreen::billPicker() const { return picker_.data(); }

RegisterPaymentDialog* SupplierReturnFormScreen::refundDialog() const { return refund_.data(); }

template <typename Work, typename Done>
void SupplierReturnFormScreen::run(Work&& work, Done&& done, std::function<void(const QString&)> failed)
{
    work_.erase(std::remove_if(work_.begin(), work_.end(), [](const QFuture<void>& f) { return f.isFinished(); }),
                work_.end());
    work_.push_back(AsyncRun::run(this, std::forward<Work>(work), std::forward<Done>(done),
                                  [this, failed = std::move(failed)](const QString& message) {
                                      setBusy(false);
                                      if (failed)
                                          failed(message);
                                      else
                                          snack(message, kRed);
                                      Q_EMIT settled();
                                  }));
}

void SupplierReturnFormScreen::build()
{
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(kBlue, pages_));
    auto* page = new QWidget(pages_);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* barHost = returnCard(page, "returnActionBar");
    auto* bar = new QHBoxLayout(barHost);
    bar->setContentsMargins(16, 8, 16, 8);
    markPaid_ = new QPushButton(barHost);
    markPaid_->setObjectName(QStringLiteral("markPaidButton"));
    markPaid_->setIcon(MaterialIcons::icon(QStringLiteral("payment"), 18, Qt::white));
    markPaid_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 4px; padding: 6px 14px; font-weight: 600; }")
                                 .arg(kGreen.name()));
    connect(markPaid_, &QPushButton::clicked, this, &SupplierReturnFormScreen::markAsPaid);
    save_ = new QPushButton(L::in(this).productFormSave(), barHost);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                        " border-radius: 4px; padding: 6px 14px; font-weight: 600; }")
                             .arg(kBlue.name()));
    connect(save_, &QPushButton::clicked, this, &SupplierReturnFormScreen::saveReturn);
    discard_ = new QPushButton(L::in(this).discard(), barHost);
    discard_->setObjectName(QStringLiteral("discardButton"));
    discard_->setFlat(true);
    connect(discard_, &QPushButton::clicked, this, [this] { finish(false); });
    refresh_ = new QToolButton(barHost);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    refresh_->setAutoRaise(true);
    refresh_->setToolTip(L::in(this).refresh());
    connect(refresh_, &QToolButton::clicked, this, &SupplierReturnFormScreen::initData);
    bar->addWidget(markPaid_);
    bar->addWidget(save_);
    bar->addWidget(discard_);
    bar->addStretch(1);
    bar->addWidget(refresh_);
    outer->addWidget(barHost);

    auto* body = scrolledBody(page, outer, 12);
    body->setContentsMargins(16, 12, 16, 16);

    auto* header = returnCard(page, "returnHeader");
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 12);
    supplierLabel_ = text(header, {}, "secondary");
    headerColumn->addWidget(supplierLabel_);
    auto* supplierRow = new QHBoxLayout;
    supplier_ = new QComboBox(header);
    supplier_->setObjectName(QStringLiteral("supplierBox"));
    supplier_->setMinimumWidth(240);
    connect(supplier_, &QComboBox::activated, this, [this](int index) {
        const long long id = supplier_->itemData(index).toLongLong();
        for (const Partner& p : suppliers_) {
            if (p.id == id) {
                return_.partnerId = id;
                return_.partnerName = p.name;
            }
        }
    });
    supplierRow->addWidget(supplier_, 1);
    stateBadge_ = new QLabel(header);
    stateBadge_->setObjectName(QStringLiteral("returnStateBadge"));
    stateBadge_->setTextFormat(Qt::PlainText);
    supplierRow->addWidget(stateBadge_);
    headerColumn->addLayout(supplierRow);
    auto* fields = new QHBoxLayout;
    auto* dateColumn = new QVBoxLayout;
    dateLabel_ = text(header, {}, "secondary");
    date_ = new QLineEdit(header);
    date_->setObjectName(QStringLiteral("returnDateField"));
    date_->setReadOnly(true);
    date_->addAction(MaterialIcons::icon(QStringLiteral("calendar_today"), 16, kGrey), QLineEdit::TrailingPosition);
    dateColumn->addWidget(dateLabel_);
    dateColumn->addWidget(date_);
    auto* billColumn = new QVBoxLayout;
    billLabel_ = text(header, {}, "secondary");
    bill_ = new QLineEdit(header);
    bill_->setObjectName(QStringLiteral("returnBillField"));
    bill_->setReadOnly(true);
    billColumn->addWidget(billLabel_);
    billColumn->addWidget(bill_);
    fields->addLayout(dateColumn, 1);
    fields->addLayout(billColumn, 1);
    headerColumn->addLayout(fields);
    load_ = new QPushButton(header);
    load_->setObjectName(QStringLiteral("loadFromBillButton"));
    load_->setIcon(MaterialIcons::icon(QStringLiteral("download"), 18, kBlue));
    connect(load_, &QPushButton::clicked, this, &SupplierReturnFormScreen::loadFromInvoice);
    headerColumn->addWidget(load_);
    body->addWidget(header);

    auto* items = returnCard(page, "returnItems");
    auto* itemsColumn = new QVBoxLayout(items);
    itemsColumn->setContentsMargins(16, 12, 16, 12);
    itemsTitle_ = text(items, {});
    itemsTitle_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    itemsColumn->addWidget(itemsTitle_);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(0);
    itemsColumn->addLayout(lines_);
    auto* sums = new QVBoxLayout;
    tax_ = text(items, {});
    tax_->setObjectName(QStringLiteral("returnTax"));
    total_ = text(items, {});
    total_->setObjectName(QStringLiteral("returnTotal"));
    total_->setStyleSheet(QStringLiteral("font-weight: 700;"));
    sums->addWidget(tax_, 0, Qt::AlignTrailing);
    sums->addWidget(total_, 0, Qt::AlignTrailing);
    itemsColumn->addLayout(sums);
    body->addWidget(items);

    notesLabel_ = text(page, {}, "secondary");
    body->addWidget(notesLabel_);
    notes_ = new QPlainTextEdit(page);
    notes_->setObjectName(QStringLiteral("returnNotes"));
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 16);
    body->addWidget(notes_);
    confirm_ = new QPushButton(page);
    confirm_->setObjectName(QStringLiteral("confirmReturnButton"));
    confirm_->setMinimumHeight(40);
    confirm_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 4px; padding: 8px; font-weight: 700; }"
                                           " QPushButton:disabled { background: %2; }")
                                .arg(kOrange.name(), kGrey.name()));
    connect(confirm_, &QPushButton::clicked, this, &SupplierReturnFormScreen::confirmReturn);
    body->addWidget(confirm_);
    body->addStretch(1);
    pages_->addWidget(page);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages_);
}

void SupplierReturnFormScreen::retranslate()
{
    markPaid_->setText(L::in(this).markPaid());
    supplier_->setPlaceholderText(L::in(this).supplier());
    supplierLabel_->setText(L::in(this).supplier());
    dateLabel_->setText(L::in(this).date());
    billLabel_->setText(L::in(this).originalInvoice().remove(QLatin1Char(':')).trimmed());
    load_->setText(L::in(this).loadItemsFromInvoice());
    itemsTitle_->setText(L::in(this).returnItems());
    notesLabel_->setText(L::in(this).notes());
    showConfirmText();
    if (!loading_) showReturn();
}

void SupplierReturnFormScreen::showConfirmText()
{
    // A button takes "&" for a shortcut mark: the text's own one is doubled.
    QString text = L::in(this).confirmReturnAndAdjustStock();
    confirm_->setText(busy_ ? QStringLiteral("…") : text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void SupplierReturnFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && markPaid_) retranslate();
    QWidget::changeEvent(event);
}

void SupplierReturnFormScreen::finish(bool changed)
{
    Q_EMIT closed(changed);
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}

void SupplierReturnFormScreen::snack(const QString& text, const QColor& color, int ms)
{
    SnackBar::showColored(this, text, color, ms);
}

void SupplierReturnFormScreen::setBusy(bool busy)
{
    busy_ = busy;
    save_->setEnabled(!busy);
    confirm_->setEnabled(!busy);
    markPaid_->setEnabled(!busy);
    showConfirmText();
}

void SupplierReturnFormScreen::initData()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    SupplierReturnService* returns = &services_.returns;
    PartnerStore* partners = &services_.partners;
    const std::optional<SupplierReturn> opened = opened_;
    run(
        [returns, partners, opened] {
            ReturnFormData data;
            data.suppliers = partners->suppliers();
            if (opened && opened->originalInvoiceId)
                data.remaining = returns->remainingOf(*opened->originalInvoiceId, opened->id);
            if (!opened) data.number = returns->generateReturnNumber();
            return data;
        },
        [this](ReturnFormData data) {
            suppliers_ = std::move(data.suppliers);
            remaining_ = std::move(data.remaining);
            if (opened_) {
                return_ = *opened_;
                isNew_ = false;
            } else {
                return_ = SupplierReturn{};
                return_.name = data.number;
                return_.partnerId = 0;
                return_.partnerName.clear();
                return_.returnDate = Clock::now();
                isNew_ = true;
            }
            notes_->setPlainText(return_.notes.value_or(QString()));
            loading_ = false;
            showReturn();
            pages_->setCurrentIndex(1);
            Q_EMIT settled();
        },
        [this](const QString& message) {
            loading_ = false;
            pages_->setCurrentIndex(1);
            snack(message, kRed);
        });
}

void SupplierReturnFormScreen::showReturn()
{
    const bool draft = return_.isDraft();
    supplier_->clear();
    for (const Partner& p : suppliers_) supplier_->addItem(p.name, QVariant::fromValue(p.id.value_or(0)));
    supplier_->setCurrentIndex(return_.partnerId != 0 ? supplier_->findData(QVariant::fromValue(return_.partnerId))
                                                      : -1);
    supplier_->setEnabled(draft);
    const QColor color = SupplierReturnLook::stateColor(return_.state);
    stateBadge_->setText(SupplierReturnLook::stateText(this, return_.state));
    stateBadge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 4px;"
                                              " padding: 2px 8px; font-size: 11px; font-weight: 600; }")
                                   .arg(color.name()));
    date_->setText(Time::localDay(return_.returnDate.date()));
    bill_->setText(return_.originalInvoiceName.value_or(QString()));
    load_->setVisible(draft);
    notes_->setReadOnly(!draft);
    save_->setVisible(draft);
    confirm_->setVisible(draft);
    markPaid_->setVisible(return_.isConfirmed() && !return_.isPaid());
    rebuildLines();
}

double SupplierReturnFormScreen::remainingOf(std::size_t index) const
{
    if (index >= return_.lines.size()) return 0.0;
    return SupplierReturnService::lineRemaining(remaining_, return_.lines, index);
}

void SupplierReturnFormScreen::rebuildLines()
{
    while (QLayoutItem* item = lines_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    minus_.clear();
    plus_.clear();
    remove_.clear();
    const bool draft = return_.isDraft();
    for (std::size_t i = 0; i < return_.lines.size(); ++i) {
        const SupplierReturnLine& line = return_.lines[i];
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("returnLine"));
        if (i > 0)
            row->setStyleSheet(QStringLiteral("QFrame#returnLine { border-top: 1px solid rgba(128,128,128,60); }"));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 8, 0, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = text(row, line.productName);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        texts->addWidget(name);
        if (line.variantName && !line.variantName->isEmpty())
            texts->addWidget(text(row, *line.variantName, "secondary"));
        texts->addWidget(text(row,
                              BidiText::leftToRightIn(this, returnAmount(line.priceUnit) + L::in(this).perUnitSuffix()),
                              "secondary"));
        if (draft) {
            auto* left = text(row,
                              L::in(this).remainingLabel() + QLatin1Char(' ') +
                                  BidiText::leftToRightIn(this, returnAmount(remainingOf(i))),
                              "secondary");
            left->setObjectName(QStringLiteral("lineRemaining"));
            texts->addWidget(left);
        }
        cells->addLayout(texts, 1);
        QToolButton* minus = nullptr;
        QToolButton* plus = nullptr;
        QToolButton* remove = nullptr;
        if (draft) {
            minus = new QToolButton(row);
            minus->setObjectName(QStringLiteral("lineMinus"));
            minus->setIcon(MaterialIcons::icon(QStringLiteral("remove_circle_outline"), 20, kGrey));
            minus->setAutoRaise(true);
            connect(minus, &QToolButton::clicked, this, [this, i] {
                if (i < return_.lines.size()) updateLineQuantity(i, return_.lines[i].quantity - 1);
            });
            plus = new QToolButton(row);
            plus->setObjectName(QStringLiteral("linePlus"));
            plus->setIcon(MaterialIcons::icon(QStringLiteral("add_circle_outline"), 20, kBlue));
            plus->setAutoRaise(true);
            connect(plus, &QToolButton::clicked, this, [this, i] {
                if (i < return_.lines.size()) updateLineQuantity(i, return_.lines[i].quantity + 1);
            });
            auto* qty = text(row, BidiText::leftToRightIn(this, returnAmount(line.quantity)));
            qty->setObjectName(QStringLiteral("lineQuantity"));
            qty->setMinimumWidth(48);
            qty->setAlignment(Qt::AlignCenter);
            cells->addWidget(minus);
            cells->addWidget(qty);
            cells->addWidget(plus);
        } else {
            auto* qty = text(row, L::in(this).qtyPrefix() + BidiText::leftToRightIn(this, returnAmount(line.quantity)));
            qty->setObjectName(QStringLiteral("lineQuantity"));
            cells->addWidget(qty);
        }
        auto* total = text(row, BidiText::leftToRightIn(this, returnAmount(line.priceTotal)));
        total->setObjectName(QStringLiteral("lineTotal"));
        total->setMinimumWidth(72);
        total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        total->setStyleSheet(QStringLiteral("font-weight: 600;"));
        cells->addWidget(total);
        if (draft) {
            remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("lineRemove"));
            remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 20, kRed));
            remove->setAutoRaise(true);
            connect(remove, &QToolButton::clicked, this, [this, i] { removeLine(i); });
            cells->addWidget(remove);
        }
        minus_ << minus;
        plus_ << plus;
        remove_ << remove;
        lines_->addWidget(row);
    }
    tax_->setText(L::in(this).tax() + QLatin1Char(' ') +
                  BidiText::leftToRightIn(this, returnAmount(return_.amountTax)));
    total_->setText(L::in(this).posOrdersTotalLabel() + QLatin1Char(' ') +
                    BidiText::leftToRightIn(this, returnAmount(return_.amountTotal)));
    LeadingAlignment::apply(this);
}

void SupplierReturnFormScreen::loadFromInvoice()
{
    if (return_.partnerId == 0) {
        snack(L::in(this).pleaseSelectSupplierFirst(), kOrange);
        return;
    }
    PurchaseOrderService* bills = &services_.bills;
    const long long partnerId = return_.partnerId;
    run([bills, partnerId] { return SupplierBillPickerDialog::returnable(bills->getOrdersByPartner(partnerId)); },
        [this](std::vector<PurchaseOrder> found) {
            auto* picker = new SupplierBillPickerDialog(std::move(found), services_.currency, this);
            picker->setAttribute(Qt::WA_DeleteOnClose);
            connect(picker, &QDialog::accepted, this, [this, picker] {
                if (picker->picked()) useBill(*picker->picked());
            });
            picker_ = picker;
            picker->open();
            Q_EMIT settled();
        });
}

void SupplierReturnFormScreen::useBill(const PurchaseOrder& bill)
{
    if (!bill.id) return;
    SupplierReturnService* returns = &services_.returns;
    const long long billId = *bill.id;
    const std::optional<long long> exclude = return_.id;
    run(
        [returns, billId, exclude] {
            ReturnFromBill out;
            out.remaining = returns->remainingOf(billId, exclude);
            if (const auto draft = returns->loadFromInvoice(billId))
                out.lines = SupplierReturnService::returnableLines(draft->lines, out.remaining);
            return out;
        },
        [this, bill](ReturnFromBill found) {
            if (found.lines.empty()) {
                snack(L::in(this).allItemsAlreadyReturned(), kOrange, 4000);
                Q_EMIT settled();
                return;
            }
            remaining_ = std::move(found.remaining);
            return_.originalInvoiceId = bill.id;
            return_.originalInvoiceName = bill.name;
            return_.lines = std::move(found.lines);
            return_.recalculateTotals();
            showReturn();
            Q_EMIT settled();
        });
}

void SupplierReturnFormScreen::updateLineQuantity(std::size_t index, double asked)
{
    if (!return_.isDraft()) return;
    const auto change = SupplierReturnService::changeQuantity(return_, remaining_, index, asked);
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
    if (!return_.isDraft() || index >= return_.lines.size()) return;
    return_.lines.erase(return_.lines.begin() + static_cast<std::ptrdiff_t>(index));
    return_.recalculateTotals();
    rebuildLines();
}

void SupplierReturnFormScreen::saveReturn()
{
    if (return_.partnerId == 0) {
        snack(L::in(this).poSelectSupplier(), kOrange);
        return;
    }
    if (return_.lines.empty()) {
        snack(L::in(this).pleaseAddAtLeastOneItem(), kOrange);
        return;
    }
    setBusy(true);
    return_.notes = notes_->toPlainText();
    SupplierReturnService* returns = &services_.returns;
    const SupplierReturn shown = return_;
    const bool isNew = isNew_;
    run(
        [returns, shown, isNew] {
            if (!isNew) return returns->updateReturn(*shown.id, shown);
            returns->createReturn(shown);
            return true;
        },
        [this](bool stored) {
            setBusy(false);
            Q_EMIT settled();
            if (!stored) return;
            snack(L::in(this).returnSavedSuccessfully(), kGreen);
            finish(true);
        },
        [this](const QString& message) { snack(L::in(this).errorSavingReturn(message), kRed); });
}

void SupplierReturnFormScreen::confirmReturn()
{
    if (isNew_ || !return_.id) {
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
    setBusy(true);
    return_.notes = notes_->toPlainText();
    SupplierReturnService* returns = &services_.returns;
    const SupplierReturn shown = return_;
    run([returns, shown] { return returns->confirmReturn(shown); },
        [this](SupplierReturn confirmed) {
            setBusy(false);
            snack(L::in(this).returnConfirmed(), kGreen);
            return_ = std::move(confirmed);
            opened_ = return_;
            showReturn();
            Q_EMIT settled();
        });
}

void SupplierReturnFormScreen::markAsPaid()
{
    if (!return_.id || !return_.isConfirmed() || return_.isPaid()) return;
    AccountingService* accounting = &services_.accounting;
    run(
        [accounting] {
            std::vector<PaymentMethod> methods;
            for (const AccountJournal& j : accounting->getJournals()) {
                if (j.type != QLatin1String("bank") && j.type != QLatin1String("cash")) continue;
                PaymentMethod m;
                m.id = j.id;
                m.name = j.name;
                methods.push_back(std::move(m));
            }
            return methods;
        },
        [this](std::vector<PaymentMethod> methods) {
            const long long id = *return_.id;
            const QString confirm = L::in(this).confirmPayment();
            auto* dialog = new RegisterPaymentDialog(
                RegisterPaymentDialog::Due{return_.amountTotal, return_.amountRefunded},
                RegisterPaymentDialog::Wording{confirm, confirm, L::in(this).invalidAmount(),
                                               L::in(this).paymentWillBeCreatedImmediately()},
                std::move(methods), services_.currency,
                [this, id](const PaymentMethod& method, double amount, RegisterPaymentDialog::Done done) {
                    setBusy(true);
                    SupplierReturnService* returns = &services_.returns;
                    QPointer<RegisterPaymentDialog> asked = refund_;
                    const QString name = method.name;
                    run([returns, id, name, amount] { return returns->markAsPaid(id, name, QString(), amount); },
                        [this, asked, done](SupplierReturn) {
                            setBusy(false);
                            if (asked) done(std::nullopt);
                            snack(L::in(this).paymentRegistered(), kGreen);
                            Q_EMIT settled();
                            finish(true);
                        },
                        [asked, done](const QString& message) {
                            if (asked) done(message);
                        });
                },
                this);
            dialog->setObjectName(QStringLiteral("refundDialog"));
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            refund_ = dialog;
            dialog->open();
            Q_EMIT settled();
        });
}
