#include "ui/sales/customer_invoice_form_screen.h"

#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/sales/customer_invoice_actions.h"
#include "core/sales/customer_invoice_service.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/sales/customer_invoice_line_dialog.h"
#include "ui/sales/invoice_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace InvoiceLook;

// What the form reads when it opens and on refresh.
struct InvoiceFormData {
    CustomerChooser::Customers customers;
    QString suggested;
};

QString dateText(const QDate& date) { return Time::localDay(date); }

QLabel* caption(QWidget* parent) { return text(parent, {}, "secondary"); }

}  // namespace

CustomerInvoiceFormScreen::CustomerInvoiceFormScreen(std::optional<CustomerInvoice> editing,
                                                     InvoiceScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      editing_(std::move(editing))
{
    setObjectName(QStringLiteral("customerInvoiceFormScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    invoiceDate_ = Clock::now().date();
    if (editing_) {
        invoiceDate_ = editing_->invoiceDate.date();
        if (editing_->dueDate) dueDate_ = editing_->dueDate->date();
        lines_ = editing_->lines;
    }
    build();
    if (editing_) {
        number_->setText(editing_->name);
        notes_->setPlainText(editing_->notes.value_or(QString()));
    }
    retranslate();
    reload();
}

CustomerInvoiceFormScreen::~CustomerInvoiceFormScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

void CustomerInvoiceFormScreen::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const FormBar bar = formBar(this, "saveInvoice", "discardInvoice");
    save_ = bar.save;
    savingRing_ = bar.saving;
    discard_ = bar.discard;
    connect(save_, &QPushButton::clicked, this, &CustomerInvoiceFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, [this] { finish(false); });
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, kGrey));
    connect(refresh_, &QToolButton::clicked, this, &CustomerInvoiceFormScreen::reload);
    bar.row->addWidget(refresh_);
    outer->addLayout(bar.row);

    QVBoxLayout* layout = scrolledBody(this, outer, 8);
    QWidget* body = layout->parentWidget();

    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    numberCaption_ = caption(body);
    left->addWidget(numberCaption_);
    number_ = new QLineEdit(body);
    number_->setObjectName(QStringLiteral("invoiceNumber"));
    left->addWidget(number_);
    numberError_ = text(body, {}, "error");
    numberError_->hide();
    left->addWidget(numberError_);
    chooser_ = new CustomerChooser(services_.partners, services_.cloud, services_.frame, body);
    if (editing_) chooser_->setChosen(editing_->partnerId, editing_->partnerName);
    connect(chooser_, &CustomerChooser::customerCreated, this, &CustomerInvoiceFormScreen::reload);
    left->addWidget(chooser_);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    invoiceDateCaption_ = caption(body);
    right->addWidget(invoiceDateCaption_);
    invoiceDateButton_ = new QPushButton(body);
    invoiceDateButton_->setObjectName(QStringLiteral("invoiceDate"));
    invoiceDateButton_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 16, kGrey));
    connect(invoiceDateButton_, &QPushButton::clicked, this, [this] { pickDate(false); });
    right->addWidget(invoiceDateButton_, 0, Qt::AlignLeading);
    dueDateCaption_ = caption(body);
    right->addWidget(dueDateCaption_);
    dueDateButton_ = new QPushButton(body);
    dueDateButton_->setObjectName(QStringLiteral("dueDate"));
    dueDateButton_->setIcon(MaterialIcons::icon(QStringLiteral("event"), 16, kGrey));
    connect(dueDateButton_, &QPushButton::clicked, this, [this] { pickDate(true); });
    right->addWidget(dueDateButton_, 0, Qt::AlignLeading);
    right->addStretch(1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    addProductsHeading(layout, productsHeading_, addProducts_);
    connect(addProducts_, &QPushButton::clicked, this, &CustomerInvoiceFormScreen::pickProducts);
    addLineRows(layout, noLines_, lineRowsHost_, lineRows_);

    addTotalCard(layout, totalCaption_, total_, "invoiceTotal");

    notesCaption_ = caption(body);
    layout->addWidget(notesCaption_);
    notes_ = new QPlainTextEdit(body);
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setObjectName(QStringLiteral("invoiceNotes"));
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(notes_);
    layout->addStretch(1);
}

void CustomerInvoiceFormScreen::retranslate()
{
    save_->setText(L::in(this).paymentMethodFormSave().toUpper());
    discard_->setText(L::in(this).discard());
    refresh_->setToolTip(L::in(this).refresh());
    numberCaption_->setText(L::in(this).invoiceNumber());
    invoiceDateCaption_->setText(L::in(this).invoiceDate());
    dueDateCaption_->setText(L::in(this).dueDate());
    productsHeading_->setText(L::in(this).menuProducts());
    addProducts_->setText(L::in(this).addProducts());
    noLines_->setText(L::in(this).noProductsAdded());
    totalCaption_->setText(L::in(this).total());
    notesCaption_->setText(L::in(this).notes());
    numberError_->setText(L::in(this).required());
    showDates();
    showLines();
}

void CustomerInvoiceFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void CustomerInvoiceFormScreen::reload()
{
    loading_ = true;
    PartnerStore* partners = &services_.partners;
    CustomerInvoiceService* invoices = &services_.invoices;
    const bool suggest = !editing_;
    work_.push_back(AsyncRun::run(
        this,
        [partners, invoices, suggest] {
            InvoiceFormData data;
            data.customers = CustomerChooser::load(*partners);
            if (suggest) data.suggested = invoices->generateInvoiceNumber();
            return data;
        },
        [this](InvoiceFormData data) {
            loading_ = false;
            if (!editing_) {
                suggested_ = data.suggested;
                number_->setText(suggested_);
            }
            // An edited invoice keeps its own customer, found among them or not.
            chooser_->setCustomers(std::move(data.customers));
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loading_ = false;
            SnackBar::showColored(this, L::in(this).errorLoadingData(message), kRed);
            Q_EMIT loaded();
        }));
}

void CustomerInvoiceFormScreen::chooseCustomer(int row) { chooser_->choose(row); }

void CustomerInvoiceFormScreen::showDates()
{
    invoiceDateButton_->setText(BidiText::leftToRightIn(this, dateText(invoiceDate_)));
    dueDateButton_->setText(dueDate_ ? BidiText::leftToRightIn(this, dateText(*dueDate_)) : L::in(this).notSet());
}

void CustomerInvoiceFormScreen::setInvoiceDate(const QDate& date)
{
    invoiceDate_ = date;
    showDates();
}

void CustomerInvoiceFormScreen::setDueDate(const std::optional<QDate>& date)
{
    dueDate_ = date;
    showDates();
}

void CustomerInvoiceFormScreen::pickDate(bool due)
{
    const QDate today = Clock::now().date();
    // The ranges follow today: back to 2020 for the invoice, from today for the due date.
    DatePickDialog::Options options{.selected = due ? dueDate_.value_or(today.addDays(30)) : invoiceDate_,
                                    .first = due ? today : QDate(2020, 1, 1),
                                    .last = today.addYears(kYearsAhead),
                                    .cancelText = L::in(this).cancel(),
                                    .okText = L::in(this).ok()};
    auto* dialog = DatePickDialog::pick(
        this, due ? QStringLiteral("dueDatePicker") : QStringLiteral("invoiceDatePicker"), options);
    connect(dialog, &DatePickDialog::picked, this, [this, due](const QDate& day) {
        if (due) {
            setDueDate(day);
        } else {
            setInvoiceDate(day);
        }
    });
}

void CustomerInvoiceFormScreen::pickProducts()
{
    auto* picker = new ProductPickerDialog(true, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] { addItems(picker->chosen()); });
    picker->open();
}

void CustomerInvoiceFormScreen::addItems(const std::vector<ProductItem>& items)
{
    QStringList skipped;
    for (const ProductItem& item : items) {
        const bool isVariant = item.type == QLatin1String(ProductItem::kVariant);
        double requested = 1;
        for (const auto& l : lines_) {
            if (isVariant ? l.variantId == item.id : l.productId == item.id) requested += l.quantity;
        }
        if (!item.allowNegativeStock && requested > item.qtyAvailable) {
            skipped << item.name + QStringLiteral(" (Stock: ") + QString::number(item.qtyAvailable, 'f', 2) +
                           QStringLiteral(", Requested Total: ") + QString::number(requested, 'f', 2) +
                           QLatin1Char(')');
            continue;
        }
        CustomerInvoiceLine l;
        l.productId = isVariant && item.productTmplId ? *item.productTmplId : item.id;
        l.productName = item.name;
        if (isVariant) {
            l.variantId = item.id;
            l.variantName = item.name;
        }
        l.quantity = 1;
        // The price the customer is sold at.
        l.priceUnit = l.priceSubtotal = l.priceTotal = item.listPrice;
        l.uomId = item.uomId;
        l.uomName = item.uomName;
        lines_.push_back(l);
    }
    showLines();
    if (!skipped.isEmpty()) {
        SnackBar::showColored(
            this, L::in(this).skippedItemsInsufficientStock() + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')),
            kOrange);
    }
}

void CustomerInvoiceFormScreen::replaceLine(std::size_t index, const CustomerInvoiceLine& line)
{
    if (index >= lines_.size()) return;
    lines_[index] = line;
    showLines();
}

void CustomerInvoiceFormScreen::removeLine(std::size_t index)
{
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    showLines();
}

void CustomerInvoiceFormScreen::openLineEditor(std::size_t index)
{
    if (index >= lines_.size()) return;
    auto* editor = new CustomerInvoiceLineDialog(lines_[index], services_, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::accepted, this, [this, editor, index] {
        if (editor->edited()) replaceLine(index, *editor->edited());
    });
    editor->open();
}

QPushButton* CustomerInvoiceFormScreen::editButton(std::size_t line) const
{
    return line < editButtons_.size() ? editButtons_[line] : nullptr;
}

QPushButton* CustomerInvoiceFormScreen::deleteButton(std::size_t line) const
{
    return line < deleteButtons_.size() ? deleteButtons_[line] : nullptr;
}

void CustomerInvoiceFormScreen::showLines()
{
    clearRows(lineRows_);
    editButtons_.clear();
    deleteButtons_.clear();
    double sum = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const CustomerInvoiceLine& l = lines_[i];
        sum += l.priceTotal;
        auto* card = new QFrame(lineRowsHost_);
        card->setObjectName(QStringLiteral("invoiceLineCard"));
        card->setProperty("surface", QStringLiteral("card"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 8, 8, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = text(card, l.productName);
        name->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(name);
        if (l.variantName && !l.variantName->isEmpty()) {
            texts->addWidget(text(card, L::in(this).variant() + QStringLiteral(": ") + *l.variantName, "secondary"));
        }
        texts->addWidget(text(card,
                              BidiText::leftToRightIn(this, plainNumber(l.quantity) + QStringLiteral(" x ") +
                                                                CurrencyFormat::amountText(l.priceUnit)),
                              "secondary"));
        row->addLayout(texts, 1);
        auto* amount = text(card, BidiText::leftToRightIn(this, services_.currency.format(l.priceTotal)));
        amount->setStyleSheet(QStringLiteral("font-weight: 700;"));
        row->addWidget(amount);
        auto* edit = new QPushButton(card);
        edit->setObjectName(QStringLiteral("editLine"));
        edit->setFlat(true);
        edit->setIcon(MaterialIcons::icon(QStringLiteral("edit"), 18, kBlue));
        connect(edit, &QPushButton::clicked, this, [this, i] { openLineEditor(i); });
        auto* remove = new QPushButton(card);
        remove->setObjectName(QStringLiteral("deleteLine"));
        remove->setFlat(true);
        remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, kRed));
        connect(remove, &QPushButton::clicked, this, [this, i] { removeLine(i); });
        row->addWidget(edit);
        row->addWidget(remove);
        editButtons_.push_back(edit);
        deleteButtons_.push_back(remove);
        lineRows_->addWidget(card);
    }
    LeadingAlignment::apply(lineRowsHost_);
    noLines_->setVisible(lines_.empty());
    total_->setText(BidiText::leftToRightIn(this, services_.currency.format(sum)));
}

void CustomerInvoiceFormScreen::save()
{
    if (saving_ || loading_) return;
    const bool numberMissing = number_->text().isEmpty();
    numberError_->setVisible(numberMissing);
    const std::optional<long long> customerId = chooser_->customerId();
    chooser_->showRequired(!customerId);
    if (numberMissing || !customerId) {
        if (!customerId) SnackBar::showMessage(this, L::in(this).pleaseSelectCustomer());
        Q_EMIT saveFailed();
        return;
    }
    if (lines_.empty()) {
        SnackBar::showMessage(this, L::in(this).pleaseAddAtLeastOneProduct());
        Q_EMIT saveFailed();
        return;
    }
    CustomerInvoice invoice = editing_.value_or(CustomerInvoice{});
    invoice.name = number_->text().trimmed();
    invoice.partnerId = *customerId;
    invoice.partnerName = chooser_->customerName();
    invoice.invoiceDate = QDateTime(invoiceDate_, editing_ ? editing_->invoiceDate.time() : Clock::now().time());
    invoice.dueDate = dueDate_ ? std::optional<QDateTime>(QDateTime(*dueDate_, QTime(0, 0))) : std::nullopt;
    if (!editing_) invoice.state = QString::fromLatin1(CustomerInvoice::kDraft);
    invoice.amountTotal = 0;
    invoice.amountTax = 0;
    for (const auto& l : lines_) {
        invoice.amountTotal += l.priceTotal;
        invoice.amountTax += l.priceTax;
    }
    invoice.amountPaid = 0;
    invoice.paymentState = QString::fromLatin1(CustomerInvoice::kNotPaid);
    const QString notes = notes_->toPlainText().trimmed();
    invoice.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
    invoice.lines = lines_;
    // A suggestion left as it was is taken anew as the invoice is stored.
    const auto numbering = !editing_ && number_->text() == suggested_ ? CustomerInvoiceService::Numbering::TakeNext
                                                                      : CustomerInvoiceService::Numbering::AsGiven;
    saving_ = true;
    save_->hide();
    savingRing_->show();
    CustomerInvoiceActions* actions = &services_.actions;
    work_.push_back(AsyncRun::run(
        this, [actions, invoice, numbering] { return actions->save(invoice, numbering); },
        [this](long long) {
            saving_ = false;
            finish(true);
        },
        [this](const QString& message) {
            saving_ = false;
            savingRing_->hide();
            save_->show();
            SnackBar::showColored(this, L::in(this).errorSavingInvoice(message), kRed);
            Q_EMIT saveFailed();
        }));
}

void CustomerInvoiceFormScreen::finish(bool saved)
{
    if (finished_) return;
    finished_ = true;
    Q_EMIT closed(saved);
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}
