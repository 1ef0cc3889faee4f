#include "ui/sales/sale_order_form_screen.h"

#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/sales/sale_order_service.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/sale_order_line_row.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace InvoiceLook;

// What the form reads when it opens and after a customer was made.
struct SaleOrderFormData {
    CustomerChooser::Customers customers;
    SaleOrderLines::Choices choices;
    QString suggested;
};

QString orderDateText(const QDate& date) { return Time::localDay(date); }

}  // namespace

SaleOrderFormScreen::SaleOrderFormScreen(SaleOrderScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      orderDate_(Clock::now())
{
    setObjectName(QStringLiteral("saleOrderFormScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    build();
    retranslate();
    reload();
}

SaleOrderFormScreen::~SaleOrderFormScreen()
{
    for (auto& f : work_) f.waitForFinished();
}

void SaleOrderFormScreen::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const FormBar bar = formBar(this, "saveOrder", "discardOrder");
    save_ = bar.save;
    savingRing_ = bar.saving;
    discard_ = bar.discard;
    connect(save_, &QPushButton::clicked, this, &SaleOrderFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, &SaleOrderFormScreen::leave);
    outer->addLayout(bar.row);

    QVBoxLayout* layout = scrolledBody(this, outer, 8);
    QWidget* body = layout->parentWidget();

    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    numberCaption_ = text(body, {}, "secondary");
    left->addWidget(numberCaption_);
    number_ = new QLineEdit(body);
    number_->setObjectName(QStringLiteral("orderNumber"));
    left->addWidget(number_);
    numberError_ = text(body, {}, "error");
    numberError_->hide();
    left->addWidget(numberError_);
    chooser_ = new CustomerChooser(services_.partners, services_.cloud, services_.frame, body);
    connect(chooser_, &CustomerChooser::customerCreated, this, &SaleOrderFormScreen::reload);
    left->addWidget(chooser_);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    orderDateCaption_ = text(body, {}, "secondary");
    right->addWidget(orderDateCaption_);
    orderDateButton_ = new QPushButton(body);
    orderDateButton_->setObjectName(QStringLiteral("orderDate"));
    orderDateButton_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 16, kGrey));
    connect(orderDateButton_, &QPushButton::clicked, this, [this] { pickDate(false); });
    right->addWidget(orderDateButton_, 0, Qt::AlignLeading);
    deliveryDateCaption_ = text(body, {}, "secondary");
    right->addWidget(deliveryDateCaption_);
    deliveryDateButton_ = new QPushButton(body);
    deliveryDateButton_->setObjectName(QStringLiteral("deliveryDate"));
    deliveryDateButton_->setIcon(MaterialIcons::icon(QStringLiteral("local_shipping"), 16, kGrey));
    connect(deliveryDateButton_, &QPushButton::clicked, this, [this] { pickDate(true); });
    right->addWidget(deliveryDateButton_, 0, Qt::AlignLeading);
    right->addStretch(1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    addProductsHeading(layout, productsHeading_, addProducts_);
    connect(addProducts_, &QPushButton::clicked, this, &SaleOrderFormScreen::pickProducts);
    lineHeader_ = SaleOrderLineRow::header(body);
    layout->addWidget(lineHeader_);
    addLineRows(layout, noLines_, lineRowsHost_, lineRows_);

    notesCaption_ = text(body, {}, "secondary");
    layout->addWidget(notesCaption_);
    notes_ = new QPlainTextEdit(body);
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setObjectName(QStringLiteral("orderNotes"));
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
    layout->addWidget(notes_);

    addTotalCard(layout, totalCaption_, total_, "orderTotal");

    paymentHost_ = new QWidget(body);
    auto* paymentColumn = new QVBoxLayout(paymentHost_);
    paymentColumn->setContentsMargins(0, 0, 0, 0);
    paymentCaption_ = text(paymentHost_, {}, "secondary");
    paymentMethod_ = new QComboBox(paymentHost_);
    paymentMethod_->setObjectName(QStringLiteral("paymentMethod"));
    connect(paymentMethod_, &QComboBox::activated, this, [this] { markChanged(); });
    paymentColumn->addWidget(paymentCaption_);
    paymentColumn->addWidget(paymentMethod_);
    paymentHost_->hide();
    layout->addWidget(paymentHost_);
    layout->addStretch(1);
}

void SaleOrderFormScreen::retranslate()
{
    save_->setText(L::in(this).paymentMethodFormSave().toUpper());
    discard_->setText(L::in(this).discard());
    numberCaption_->setText(L::in(this).orderDetailsNumberLabel());
    numberError_->setText(L::in(this).required());
    orderDateCaption_->setText(L::in(this).orderDate());
    deliveryDateCaption_->setText(L::in(this).deliveryDate());
    productsHeading_->setText(L::in(this).menuProducts());
    addProducts_->setText(L::in(this).addProducts());
    noLines_->setText(L::in(this).noProductsAdded());
    notesCaption_->setText(L::in(this).notes());
    totalCaption_->setText(L::in(this).total());
    paymentCaption_->setText(L::in(this).paymentMethod());
    showDates();
    showTotal();
}

void SaleOrderFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        showLines();
    }
    QWidget::changeEvent(event);
}

void SaleOrderFormScreen::reload()
{
    loading_ = true;
    PartnerStore* partners = &services_.partners;
    SimpleDatabaseService* store = &services_.store;
    SaleOrderService* orders = &services_.orders;
    work_.push_back(AsyncRun::run(
        this,
        [partners, store, orders] {
            SaleOrderFormData data;
            data.customers = CustomerChooser::load(*partners);
            data.choices = SaleOrderLines::readChoices(*store, true);
            data.suggested = orders->generateOrderNumber();
            return data;
        },
        [this](SaleOrderFormData data) {
            loading_ = false;
            choices_ = std::move(data.choices);
            suggested_ = data.suggested;
            number_->setText(suggested_);
            chooser_->setCustomers(std::move(data.customers));
            showPaymentMethods();
            showLines();
            Q_EMIT loaded();
        },
        [this](const QString& message) {
            loading_ = false;
            SnackBar::showColored(this, L::in(this).errorLoadingData(message), kRed);
            Q_EMIT loaded();
        }));
}

void SaleOrderFormScreen::showPaymentMethods()
{
    paymentMethod_->clear();
    for (const PaymentMethod& m : choices_.paymentMethods)
        paymentMethod_->addItem(m.name, QVariant::fromValue<qlonglong>(m.id.value_or(0)));
    // The first one is chosen again at every load.
    paymentMethod_->setCurrentIndex(choices_.paymentMethods.empty() ? -1 : 0);
    paymentHost_->setVisible(!choices_.paymentMethods.empty());
}

void SaleOrderFormScreen::showDates()
{
    orderDateButton_->setText(BidiText::leftToRightIn(this, orderDateText(orderDate_.date())));
    deliveryDateButton_->setText(deliveryDate_ ? BidiText::leftToRightIn(this, orderDateText(*deliveryDate_))
                                               : L::in(this).notSet());
}

void SaleOrderFormScreen::setOrderDate(const QDate& date)
{
    orderDate_ = QDateTime(date, orderDate_.time());
    showDates();
}

void SaleOrderFormScreen::setDeliveryDate(const QDate& date)
{
    deliveryDate_ = date;
    showDates();
}

void SaleOrderFormScreen::pickDate(bool delivery)
{
    const QDate today = Clock::now().date();
    // The ranges follow today: back to 2020 for the order, from today for the delivery.
    DatePickDialog::Options options{.selected = delivery ? deliveryDate_.value_or(today.addDays(7)) : orderDate_.date(),
                                    .first = delivery ? today : QDate(2020, 1, 1),
                                    .last = today.addYears(kYearsAhead),
                                    .cancelText = L::in(this).cancel(),
                                    .okText = L::in(this).ok()};
    auto* dialog = DatePickDialog::pick(
        this, delivery ? QStringLiteral("deliveryDatePicker") : QStringLiteral("orderDatePicker"), options);
    connect(dialog, &DatePickDialog::picked, this, [this, delivery](const QDate& day) {
        if (delivery) {
            setDeliveryDate(day);
        } else {
            setOrderDate(day);
        }
    });
}

void SaleOrderFormScreen::markChanged() { dirty_ = true; }

void SaleOrderFormScreen::pickProducts()
{
    auto* picker = new ProductPickerDialog(true, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] { addItems(picker->chosen()); });
    picker->open();
}

void SaleOrderFormScreen::addItems(const std::vector<ProductItem>& items)
{
    if (items.empty()) return;
    QStringList skipped;
    for (const ProductItem& item : items) {
        std::vector<SaleOrderLine> current;
        current.reserve(lines_.size());
        for (const auto& l : lines_) current.push_back(*l);
        if (const auto note = SaleOrderLines::shortOfStock(current, item, choices_.units)) {
            skipped << *note;
            continue;
        }
        lines_.push_back(std::make_shared<SaleOrderLine>(SaleOrderLines::lineOf(item, choices_.units)));
    }
    markChanged();
    showLines();
    if (!skipped.isEmpty()) {
        SnackBar::showColored(
            this, L::in(this).skippedItemsInsufficientStock() + QLatin1Char('\n') + skipped.join(QLatin1Char('\n')),
            kOrange);
    }
}

void SaleOrderFormScreen::pickProductFor(std::size_t index)
{
    auto* picker = new ProductPickerDialog(false, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    std::weak_ptr<SaleOrderLine> line = index < lines_.size() ? lines_[index] : nullptr;
    connect(picker, &QDialog::accepted, this, [this, picker, line] {
        const auto chosen = line.lock();
        if (!chosen || picker->chosen().empty()) return;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i] == chosen) replaceProduct(i, picker->chosen().front());
        }
    });
    picker->open();
}

void SaleOrderFormScreen::replaceProduct(std::size_t index, const ProductItem& item)
{
    if (index >= lines_.size()) return;
    SaleOrderLines::replaceProduct(*lines_[index], item, choices_.units);
    markChanged();
    showLines();
}

void SaleOrderFormScreen::changeUnit(std::size_t index, long long unitId)
{
    if (index >= lines_.size()) return;
    SaleOrderLines::changeUnit(*lines_[index], unitId, choices_.units);
    markChanged();
    rows_[index]->refresh();
    showTotal();
}

void SaleOrderFormScreen::removeLine(std::size_t index)
{
    if (index >= lines_.size()) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    markChanged();
    showLines();
}

void SaleOrderFormScreen::showLines()
{
    // Rows stay bound to their lines: a row whose line is still here is kept.
    std::vector<SaleOrderLineRow*> kept;
    for (SaleOrderLineRow* row : rows_) {
        if (std::find(lines_.begin(), lines_.end(), row->line()) == lines_.end()) {
            row->hide();
            row->deleteLater();
        }
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        SaleOrderLineRow* row = nullptr;
        for (SaleOrderLineRow* r : rows_) {
            if (r->line() == lines_[i]) row = r;
        }
        if (!row) {
            row = new SaleOrderLineRow(lines_[i], choices_.units, choices_.taxRates, true, lineRowsHost_);
            SaleOrderLineRow::connectTo(
                row, this, &lines_,
                {[this] {
                     markChanged();
                     showTotal();
                 },
                 [this](std::size_t j) { removeLine(j); }, [this](std::size_t j) { pickProductFor(j); },
                 [this](std::size_t j, long long unitId) { changeUnit(j, unitId); }});
        } else {
            row->refresh();
        }
        lineRows_->removeWidget(row);
        lineRows_->insertWidget(static_cast<int>(i), row);
        kept.push_back(row);
    }
    rows_ = std::move(kept);
    noLines_->setVisible(lines_.empty());
    showTotal();
}

void SaleOrderFormScreen::showTotal()
{
    double sum = 0;
    for (const auto& l : lines_) sum += l->priceTotal;
    total_->setText(BidiText::leftToRightIn(this, services_.currency.format(sum)));
}

void SaleOrderFormScreen::save()
{
    if (saving_ || loading_) return;
    const bool numberMissing = number_->text().isEmpty();
    const std::optional<long long> customerId = chooser_->customerId();
    numberError_->setVisible(numberMissing);
    chooser_->showRequired(!customerId);
    if (numberMissing || !customerId) {
        if (!numberMissing) SnackBar::showMessage(this, L::in(this).pleaseSelectCustomer());
        Q_EMIT saveFailed();
        return;
    }
    if (lines_.empty()) {
        SnackBar::showMessage(this, L::in(this).poAddProducts());
        Q_EMIT saveFailed();
        return;
    }
    SaleOrder order;
    order.name = number_->text();
    order.partnerId = *customerId;
    order.partnerName = chooser_->customerName();
    order.orderDate = orderDate_;
    if (deliveryDate_) order.deliveryDate = QDateTime(*deliveryDate_, orderDate_.time());
    order.stage = QString::fromLatin1(SaleOrder::kQuotation);
    for (const auto& l : lines_) order.lines.push_back(*l);
    order.sumLines();
    const QString notes = notes_->toPlainText().trimmed();
    if (!notes.isEmpty()) order.notes = notes;
    const int method = paymentMethod_->currentIndex();
    if (method >= 0 && static_cast<std::size_t>(method) < choices_.paymentMethods.size()) {
        order.paymentMethodId = choices_.paymentMethods[static_cast<std::size_t>(method)].id;
        order.paymentMethodName = choices_.paymentMethods[static_cast<std::size_t>(method)].name;
    }
    // A suggestion left as it was is taken anew as the order is stored.
    const auto numbering =
        number_->text() == suggested_ ? SaleOrderService::Numbering::TakeNext : SaleOrderService::Numbering::AsGiven;
    saving_ = true;
    save_->setEnabled(false);
    savingRing_->show();
    SaleOrderService* orders = &services_.orders;
    work_.push_back(AsyncRun::run(
        this, [orders, order, numbering] { return orders->createOrder(order, numbering); },
        [this](long long) {
            saving_ = false;
            SnackBar::showMessage(this, L::in(this).orderSaved());
            dirty_ = false;
            finish(true);
        },
        [this](const QString& message) {
            saving_ = false;
            savingRing_->hide();
            save_->setEnabled(true);
            SnackBar::showColored(this, L::in(this).errorSavingOrder(message), kRed);
            Q_EMIT saveFailed();
        }));
}

void SaleOrderFormScreen::leave()
{
    if (!dirty_) {
        finish(false);
        return;
    }
    if (leaveQuestion_) return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("unsavedChangesQuestion"));
    dialog->setWindowTitle(L::in(this).unsavedChanges());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QVBoxLayout* column = dialogColumn(dialog);
    auto* message = new QHBoxLayout;
    message->addWidget(MaterialIcons::label(dialog, QStringLiteral("warning"), 40, kOrange), 0, Qt::AlignTop);
    auto* words = text(dialog, L::in(this).unsavedChangesSaveOrDiscard());
    words->setWordWrap(true);
    message->addWidget(words, 1);
    column->addLayout(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* discard = new QPushButton(L::in(this).discard(), dialog);
    discard->setObjectName(QStringLiteral("discardChanges"));
    auto* keep = new QPushButton(L::in(this).paymentMethodFormSave(), dialog);
    keep->setObjectName(QStringLiteral("saveChanges"));
    keep->setDefault(true);
    buttons->addWidget(discard);
    buttons->addWidget(keep);
    column->addLayout(buttons);
    connect(discard, &QPushButton::clicked, dialog, [this, dialog] {
        dialog->accept();
        finish(false);
    });
    connect(keep, &QPushButton::clicked, dialog, [this, dialog] {
        dialog->reject();
        save();
    });
    leaveQuestion_ = dialog;
    dialog->open();
}

void SaleOrderFormScreen::finish(bool saved)
{
    if (finished_) return;
    finished_ = true;
    Q_EMIT closed(saved);
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}
