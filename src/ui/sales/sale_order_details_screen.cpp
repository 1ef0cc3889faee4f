#include "ui/sales/sale_order_details_screen.h"

#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/sales/customer_invoice_service.h"
#include "core/sales/sale_order_service.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/sales/invoice_look.h"
#include "ui/sales/sale_order_line_row.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;
using namespace InvoiceLook;

// What the details read when they open.
struct SaleOrderDetailsData {
    SaleOrderLines::Choices choices;
    std::optional<CustomerInvoice> invoice;
};

QString detailsDate(const QDateTime& t) { return Time::localDay(t.date()); }

QPushButton* stageButton(QWidget* parent, const char* name, const QColor& color)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 4px; padding: 6px 14px; font-weight: 600; }"
                                         "QPushButton:disabled { background: #BDBDBD; }")
                              .arg(color.name()));
    return button;
}

QToolButton* barIcon(QWidget* parent, const char* name, const char* icon, const QColor& color)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(QString::fromLatin1(icon), 20, color));
    return button;
}

QFrame* orderCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("surface", QStringLiteral("card"));
    return card;
}

// One small information row: the icon, the label in small grey letters and
// under it the value in bold on one line, cut with an ellipsis.
QWidget* infoRow(QWidget* parent, const char* icon, QLabel*& caption, QLabel*& value, const char* valueName)
{
    auto* host = new QWidget(parent);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(MaterialIcons::label(host, QString::fromLatin1(icon), 18, kGrey), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    caption = text(host, {}, "secondary");
    caption->setStyleSheet(QStringLiteral("font-size: 11px;"));
    value = text(host, {});
    value->setObjectName(QString::fromLatin1(valueName));
    value->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // One line that the column's width cuts.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    host->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    texts->addWidget(caption);
    texts->addWidget(value);
    row->addLayout(texts, 1);
    return host;
}

}  // namespace

SaleOrderDetailsScreen::SaleOrderDetailsScreen(SaleOrder order, SaleOrderScreenServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      order_(std::move(order))
{
    setObjectName(QStringLiteral("saleOrderDetailsScreen"));
    // The frame paints its body white; the screen takes its theme's window colour.
    setAutoFillBackground(true);
    choices_.units = SaleOrderLines::fallbackUnits();
    takeLines();
    build();
    retranslate();
    showOrder();

    SimpleDatabaseService* store = &services_.store;
    CustomerInvoiceService* invoices = &services_.invoices;
    const std::optional<long long> invoiceId = order_.invoiceId;
    work_.push_back(AsyncRun::run(
        this,
        [store, invoices, invoiceId] {
            SaleOrderDetailsData data;
            data.choices = SaleOrderLines::readChoices(*store, false);
            if (invoiceId) {
                try {
                    data.invoice = invoices->getInvoiceById(*invoiceId);
                } catch (const std::exception&) {
                    // A linked invoice that cannot be read is left out, as a missing one.
                }
            }
            return data;
        },
        [this](SaleOrderDetailsData data) {
            loading_ = false;
            choices_ = std::move(data.choices);
            invoice_ = std::move(data.invoice);
            rows_.clear();
            showOrder();
            Q_EMIT loaded();
        }));
}

SaleOrderDetailsScreen::~SaleOrderDetailsScreen()
{
    queue_.waitForIdle();
    for (auto& f : work_) f.waitForFinished();
}

void SaleOrderDetailsScreen::takeLines()
{
    lines_.clear();
    for (const SaleOrderLine& l : order_.lines) lines_.push_back(std::make_shared<SaleOrderLine>(l));
}

void SaleOrderDetailsScreen::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 16, 6);
    back_ = barIcon(this, "backButton", "arrow_back", kGrey);
    connect(back_, &QToolButton::clicked, this, [this] {
        Q_EMIT closed(false);
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    confirm_ = stageButton(this, "confirmOrder", kPurple);
    invoiceButton_ = stageButton(this, "createInvoice", kGreen);
    cancel_ = stageButton(this, "cancelOrder", kRed);
    reset_ = stageButton(this, "resetToDraft", kBlue);
    connect(confirm_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::askConfirm);
    connect(invoiceButton_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::askCreateInvoice);
    connect(cancel_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::askCancel);
    connect(reset_, &QPushButton::clicked, this, &SaleOrderDetailsScreen::resetToDraft);
    print_ = barIcon(this, "printOrder", "print", kGrey);
    print_->setVisible(static_cast<bool>(services_.makePdf));
    connect(print_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::printOrder);
    save_ = barIcon(this, "saveEdits", "save", kPurple);
    connect(save_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::saveOrder);
    delete_ = barIcon(this, "deleteOrder", "delete", kRed);
    connect(delete_, &QToolButton::clicked, this, &SaleOrderDetailsScreen::askDelete);
    bar->addWidget(back_);
    bar->addWidget(confirm_);
    bar->addWidget(invoiceButton_);
    bar->addWidget(cancel_);
    bar->addWidget(reset_);
    bar->addStretch(1);
    bar->addWidget(print_);
    bar->addWidget(save_);
    bar->addWidget(delete_);
    outer->addLayout(bar);

    QVBoxLayout* layout = scrolledBody(this, outer, 10);
    QWidget* body = layout->parentWidget();

    auto* header = orderCard(body);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 12);
    auto* headerRow = new QHBoxLayout;
    number_ = text(header, {});
    number_->setObjectName(QStringLiteral("orderNumber"));
    number_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    headerRow->addWidget(number_, 1);
    stage_ = badge(header, {}, kGrey);
    stage_->setObjectName(QStringLiteral("orderStage"));
    headerRow->addWidget(stage_, 0, Qt::AlignTop);
    headerColumn->addLayout(headerRow);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->addWidget(infoRow(header, "person", customerCaption_, customer_, "orderCustomer"));
    left->addWidget(infoRow(header, "calendar_today", dateCaption_, date_, "orderDate"));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    deliveryRow_ = infoRow(header, "local_shipping", deliveryCaption_, delivery_, "orderDeliveryDate");
    QLabel* invoiceCaption = nullptr;
    invoiceRow_ = infoRow(header, "receipt_long", invoiceCaption, invoiceValue_, "orderInvoice");
    invoiceCaption->setText(L::in(this).invoice());
    right->addWidget(deliveryRow_);
    right->addWidget(invoiceRow_);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    headerColumn->addLayout(columns);
    layout->addWidget(header);

    auto* productsRow = new QHBoxLayout;
    productsTitle_ = text(body, {});
    productsTitle_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    count_ = text(body, {}, "secondary");
    count_->setObjectName(QStringLiteral("lineCount"));
    productsRow->addWidget(productsTitle_);
    productsRow->addStretch(1);
    productsRow->addWidget(count_);
    layout->addLayout(productsRow);
    lineHeaderHost_ = new QWidget(body);
    lineHeader_ = new QVBoxLayout(lineHeaderHost_);
    lineHeader_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lineHeaderHost_);
    lineRowsHost_ = new QWidget(body);
    lineRows_ = new QVBoxLayout(lineRowsHost_);
    lineRows_->setContentsMargins(0, 0, 0, 0);
    lineRows_->setSpacing(6);
    layout->addWidget(lineRowsHost_);

    notesHost_ = new QWidget(body);
    auto* notesColumn = new QVBoxLayout(notesHost_);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesCaption_ = text(notesHost_, {});
    notesCaption_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    auto* notesCard = orderCard(notesHost_);
    auto* notesInCard = new QVBoxLayout(notesCard);
    notesInCard->setContentsMargins(16, 10, 16, 10);
    notes_ = text(notesCard, {});
    notes_->setObjectName(QStringLiteral("orderNotes"));
    notes_->setWordWrap(true);
    notesInCard->addWidget(notes_);
    notesColumn->addWidget(notesCaption_);
    notesColumn->addWidget(notesCard);
    layout->addWidget(notesHost_);

    auto* totalCard = orderCard(body);
    auto* totalRow = new QHBoxLayout(totalCard);
    totalRow->setContentsMargins(16, 10, 16, 10);
    totalCaption_ = text(totalCard, {});
    totalCaption_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    total_ = text(totalCard, {});
    total_->setObjectName(QStringLiteral("orderTotal"));
    total_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    totalRow->addWidget(totalCaption_);
    totalRow->addStretch(1);
    totalRow->addWidget(total_);
    layout->addWidget(totalCard);

    auto* paymentCard = orderCard(body);
    paymentHost_ = paymentCard;
    auto* paymentRow = new QHBoxLayout(paymentCard);
    paymentRow->setContentsMargins(16, 10, 16, 10);
    paymentCaption_ = text(paymentCard, {}, "secondary");
    payment_ = text(paymentCard, {});
    payment_->setObjectName(QStringLiteral("orderPaymentMethod"));
    payment_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    paymentRow->addWidget(paymentCaption_);
    paymentRow->addStretch(1);
    paymentRow->addWidget(payment_);
    layout->addWidget(paymentCard);
    layout->addStretch(1);
}

void SaleOrderDetailsScreen::retranslate()
{
    confirm_->setText(L::in(this).confirmOrder());
    invoiceButton_->setText(L::in(this).createInvoice());
    cancel_->setText(L::in(this).cancel());
    reset_->setText(L::in(this).resetToDraft());
    back_->setToolTip(L::in(this).back());
    print_->setToolTip(L::in(this).print());
    save_->setToolTip(L::in(this).saveEdits());
    delete_->setToolTip(L::in(this).productTemplatesDelete());
    customerCaption_->setText(L::in(this).customer());
    dateCaption_->setText(L::in(this).orderDate());
    deliveryCaption_->setText(L::in(this).deliveryDate());
    productsTitle_->setText(L::in(this).menuProducts());
    notesCaption_->setText(L::in(this).notes());
    totalCaption_->setText(L::in(this).total());
    paymentCaption_->setText(L::in(this).paymentMethod());
    back_->setIcon(MaterialIcons::icon(
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 20,
        kGrey));
}

void SaleOrderDetailsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        rows_.clear();
        showOrder();
    }
    QWidget::changeEvent(event);
}

void SaleOrderDetailsScreen::showOrder()
{
    const QString stage = order_.stage;
    const bool quotation = order_.is(SaleOrder::kQuotation);
    confirm_->setVisible(quotation);
    invoiceButton_->setVisible(order_.is(SaleOrder::kOrder));
    cancel_->setVisible(quotation || order_.is(SaleOrder::kOrder));
    reset_->setVisible(order_.is(SaleOrder::kCancelled));
    save_->setVisible(quotation);
    setBusy(busy_);

    number_->setText(order_.name);
    const QColor color = stageColor(stage);
    stage_->setText(stageText(this, stage));
    stage_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 36);"
                                         " border: 1px solid %1; border-radius: 4px; padding: 2px 8px;"
                                         " font-size: 12px; font-weight: 600; }")
                              .arg(color.name())
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
    customer_->setText(order_.partnerName);
    date_->setText(BidiText::leftToRightIn(this, detailsDate(order_.orderDate)));
    deliveryRow_->setVisible(order_.deliveryDate.has_value());
    if (order_.deliveryDate) delivery_->setText(BidiText::leftToRightIn(this, detailsDate(*order_.deliveryDate)));
    invoiceRow_->setVisible(invoice_.has_value());
    if (invoice_) invoiceValue_->setText(BidiText::leftToRightIn(this, invoice_->name));
    const QString notes = order_.notes.value_or(QString());
    notesHost_->setVisible(!notes.trimmed().isEmpty());
    notes_->setText(notes);
    total_->setText(BidiText::leftToRightIn(this, services_.currency.format(order_.amountTotal)));
    const QString method = order_.paymentMethodName.value_or(QString());
    paymentHost_->setVisible(!method.isEmpty());
    payment_->setText(method);
    showLines();
    LeadingAlignment::apply(this);
}

void SaleOrderDetailsScreen::showLines()
{
    count_->setText(BidiText::ownDirectionIn(this, InvoiceLook::itemsText(this, lines_.size())));
    const bool editable = order_.is(SaleOrder::kQuotation);
    const bool rebuild = rows_.size() != lines_.size() ||
                         std::any_of(rows_.begin(), rows_.end(),
                                     [editable](const SaleOrderLineRow* r) { return r->isEditable() != editable; });
    bool sameLines = !rebuild;
    for (std::size_t i = 0; sameLines && i < rows_.size(); ++i) sameLines = rows_[i]->line() == lines_[i];
    if (sameLines) {
        for (SaleOrderLineRow* r : rows_) r->refresh();
        return;
    }
    clearRows(lineRows_);
    while (QLayoutItem* item = lineHeader_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    lineHeader_->addWidget(SaleOrderLineRow::header(lineHeaderHost_));
    rows_.clear();
    for (const auto& line : lines_) {
        auto* row = new SaleOrderLineRow(line, choices_.units, choices_.taxRates, editable, lineRowsHost_);
        SaleOrderLineRow::connectTo(row, this, &lines_,
                                    {[this] { saveOrder(); }, [this](std::size_t j) { removeLine(j); },
                                     [this](std::size_t j) { pickProductFor(j); },
                                     [this](std::size_t j, long long unitId) { changeUnit(j, unitId); }});
        lineRows_->addWidget(row);
        rows_.push_back(row);
    }
}

void SaleOrderDetailsScreen::setBusy(bool busy)
{
    busy_ = busy;
    for (QPushButton* b : {confirm_, invoiceButton_, cancel_, reset_}) b->setEnabled(!busy);
}

void SaleOrderDetailsScreen::saveOrder()
{
    if (!order_.is(SaleOrder::kQuotation) || !order_.id) return;
    std::vector<SaleOrderLine> lines;
    lines.reserve(lines_.size());
    for (const auto& l : lines_) lines.push_back(*l);
    SaleOrderService* orders = &services_.orders;
    const long long id = *order_.id;
    ++pendingSaves_;
    work_.push_back(AsyncRun::onQueue(
        queue_, this, [orders, id, lines] { return orders->saveLines(id, lines); },
        [this](SaleOrder stored) {
            --pendingSaves_;
            // Edits made meanwhile are on their way: the screen keeps them.
            if (pendingSaves_ == 0) {
                order_ = std::move(stored);
                total_->setText(BidiText::leftToRightIn(this, services_.currency.format(order_.amountTotal)));
            }
            Q_EMIT saved(true);
        },
        [this](const QString& message) {
            --pendingSaves_;
            SnackBar::showColored(this, L::in(this).errorSavingOrder(message), kRed);
            Q_EMIT saved(false);
        }));
}

void SaleOrderDetailsScreen::removeLine(std::size_t index)
{
    if (index >= lines_.size() || !order_.is(SaleOrder::kQuotation)) return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    showLines();
    saveOrder();
}

void SaleOrderDetailsScreen::changeUnit(std::size_t index, long long unitId)
{
    if (index >= lines_.size() || !order_.is(SaleOrder::kQuotation)) return;
    SaleOrderLines::changeUnit(*lines_[index], unitId, choices_.units);
    showLines();
    saveOrder();
}

void SaleOrderDetailsScreen::pickProductFor(std::size_t index)
{
    if (!order_.is(SaleOrder::kQuotation) || index >= lines_.size()) return;
    auto* picker = new ProductPickerDialog(false, services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    const std::weak_ptr<SaleOrderLine> line = lines_[index];
    connect(picker, &QDialog::accepted, this, [this, picker, line] {
        const auto chosen = line.lock();
        if (!chosen || picker->chosen().empty()) return;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i] == chosen) replaceProduct(i, picker->chosen().front());
        }
    });
    picker->open();
}

void SaleOrderDetailsScreen::replaceProduct(std::size_t index, const ProductItem& item)
{
    if (index >= lines_.size() || !order_.is(SaleOrder::kQuotation)) return;
    SaleOrderLines::replaceProduct(*lines_[index], item, choices_.units);
    showLines();
    saveOrder();
}

void SaleOrderDetailsScreen::finishAction(bool ok, const QString& message, const QColor& color)
{
    if (!message.isEmpty()) SnackBar::showColored(this, message, color);
    Q_EMIT actionFinished(ok, message);
}

void SaleOrderDetailsScreen::runMove(std::function<bool(SaleOrderService&, long long)> move, const QString& success,
                                     const QColor& color, bool showErrors)
{
    if (busy_ || !order_.id) return;
    setBusy(true);
    SaleOrderService* orders = &services_.orders;
    const long long id = *order_.id;
    work_.push_back(AsyncRun::onQueue(
        queue_, this,
        [orders, id, move] {
            const bool done = move(*orders, id);
            return done ? orders->getOrderById(id) : std::nullopt;
        },
        [this, success, color](std::optional<SaleOrder> stored) {
            setBusy(false);
            if (!stored) {
                Q_EMIT actionFinished(false, QString());
                return;
            }
            order_ = std::move(*stored);
            takeLines();
            showOrder();
            finishAction(true, success, color);
        },
        [this, showErrors](const QString& message) {
            setBusy(false);
            if (showErrors) {
                finishAction(false, L::in(this).errorPrefix() + message, kRed);
            } else {
                Q_EMIT actionFinished(false, message);
            }
        }));
}

void SaleOrderDetailsScreen::askConfirm()
{
    if (busy_) return;
    auto* ask = new ConfirmationDialog(this, L::in(this).confirm(), L::in(this).confirmOrderMessage(),
                                       L::in(this).cancel(), L::in(this).confirm(), false);
    ask->setObjectName(QStringLiteral("confirmOrderQuestion"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, &SaleOrderDetailsScreen::confirmOrder);
    ask->open();
}

void SaleOrderDetailsScreen::confirmOrder()
{
    runMove([](SaleOrderService& s, long long id) { return s.confirmOrder(id); }, L::in(this).orderConfirmed(), kGreen,
            true);
}

void SaleOrderDetailsScreen::askCreateInvoice()
{
    if (busy_) return;
    if (order_.is(SaleOrder::kInvoiceCreated)) {
        SnackBar::showMessage(this, L::in(this).invoiceAlreadyCreated());
        return;
    }
    auto* ask = new ConfirmationDialog(this, L::in(this).createInvoice(), L::in(this).createInvoiceMessage(),
                                       L::in(this).cancel(), L::in(this).create(), false);
    ask->setObjectName(QStringLiteral("createInvoiceQuestion"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, &SaleOrderDetailsScreen::createInvoice);
    ask->open();
}

void SaleOrderDetailsScreen::createInvoice()
{
    runMove([](SaleOrderService& s, long long id) { return s.createInvoiceFromOrder(id).has_value(); },
            L::in(this).invoiceCreatedSuccessfully(), kGreen, true);
}

void SaleOrderDetailsScreen::askCancel()
{
    if (busy_) return;
    auto* ask = new ConfirmationDialog(this, L::in(this).cancel(), L::in(this).cancelThisOrder(), L::in(this).cancel(),
                                       L::in(this).cancelOrder(), true);
    ask->setObjectName(QStringLiteral("cancelOrderQuestion"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, &SaleOrderDetailsScreen::cancelOrder);
    ask->open();
}

void SaleOrderDetailsScreen::cancelOrder()
{
    runMove([](SaleOrderService& s, long long id) { return s.cancelOrder(id); }, L::in(this).orderCancelled(), kOrange,
            false);
}

void SaleOrderDetailsScreen::resetToDraft()
{
    runMove([](SaleOrderService& s, long long id) { return s.resetToDraft(id); }, L::in(this).resetToDraft(), kGreen,
            false);
}

void SaleOrderDetailsScreen::askDelete()
{
    if (busy_) return;
    auto* ask = new ConfirmationDialog(this, L::in(this).confirm(), L::in(this).deleteOrderMessage(),
                                       L::in(this).cancel(), L::in(this).productTemplatesDelete(), true);
    ask->setObjectName(QStringLiteral("deleteOrderQuestion"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QDialog::accepted, this, &SaleOrderDetailsScreen::deleteOrder);
    ask->open();
}

void SaleOrderDetailsScreen::deleteOrder()
{
    if (busy_ || !order_.id) return;
    setBusy(true);
    SaleOrderService* orders = &services_.orders;
    const long long id = *order_.id;
    work_.push_back(AsyncRun::onQueue(
        queue_, this, [orders, id] { return orders->deleteOrder(id); },
        [this](bool) {
            setBusy(false);
            Q_EMIT actionFinished(true, QString());
            Q_EMIT closed(true);
            Navigator* navigator = Navigator::of(this);
            QWidget* host = navigator ? static_cast<QWidget*>(navigator) : window();
            SnackBar::showColored(host, L::in(this).orderDeleted(), kGreen);
            if (navigator) navigator->pop();
        },
        [this](const QString& message) {
            setBusy(false);
            finishAction(false, L::in(this).errorPrefix() + message, kRed);
        }));
}

void SaleOrderDetailsScreen::printOrder()
{
    if (!services_.makePdf) return;
    SaleOrderScreenServices::MakePdf make = services_.makePdf;
    const SaleOrder order = order_;
    const QString title = (order.is(SaleOrder::kQuotation) ? L::in(this).quotation() : L::in(this).saleOrder()) +
                          QLatin1Char(' ') + order.name;
    work_.push_back(AsyncRun::run(
        this, [make, order] { return make(order); },
        [this, title](const QString& path) {
            if (!services_.share) {
                finishAction(true, title + QStringLiteral(": ") + path, kGreen);
                return;
            }
            services_.share(this, path, title);
            Q_EMIT actionFinished(true, path);
        },
        [this](const QString& message) { finishAction(false, L::in(this).errorGeneratingPdfMessage(message), kRed); }));
}
