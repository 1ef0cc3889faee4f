#include "ui/purchasing/purchase_order_form_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_store.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/settings/currency_format.h"
#include "ui/partners/supplier_form_screen.h"
#include "ui/purchasing/purchase_order_line_row.h"
#include "ui/sales/invoice_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;

const QColor kBillPurple{0xFF714B67};
const QColor kBillGrey{0xFF757575};
const QColor kBillRed{0xFFD32F2F};
const QColor kBillGreen{0xFF388E3C};
constexpr int kScanMessageMs = 1000;

QLabel* billText(QWidget* parent, const QString& text = {}, const char* role = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QString billDateText(const QDate& date) { return Time::localDay(date); }

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

PurchaseOrderFormScreen::PurchaseOrderFormScreen(std::optional<PurchaseOrder> order,
                                                 std::vector<PurchaseOrderLine> initialLines, Services services,
                                                 QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      order_(std::move(order))
{
    setObjectName(QStringLiteral("purchaseOrderFormScreen"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    orderDate_ = Clock::now().date();
    state_.start(order_, initialLines);
    if (order_) {
        if (order_->orderDate.isValid()) orderDate_ = order_->orderDate.date();
        if (order_->expectedDate) expectedDate_ = order_->expectedDate->date();
        // A prepared draft's number is a suggestion like the form's own.
        if (!order_->id) suggested_ = order_->name;
        Log::info(QStringLiteral("PO Form: bill %1 of partner %2 with %3 lines")
                      .arg(order_->name)
                      .arg(order_->partnerId)
                      .arg(order_->lines.size()));
    } else if (!initialLines.empty()) {
        Log::info(QStringLiteral("PO Form: %1 initial lines").arg(initialLines.size()));
    }
    build();
    if (order_) {
        number_->setText(order_->name);
        notes_->setPlainText(order_->notes.value_or(QString()));
    }
    retranslate();
    qApp->installEventFilter(this);
    reload();
}

PurchaseOrderFormScreen::~PurchaseOrderFormScreen()
{
    if (qApp) qApp->removeEventFilter(this);
    for (auto& f : work_) f.waitForFinished();
}

void PurchaseOrderFormScreen::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const InvoiceLook::FormBar bar = InvoiceLook::formBar(this, "saveBill", "discardBill");
    save_ = bar.save;
    savingRing_ = bar.saving;
    discard_ = bar.discard;
    discard_->setFlat(true);
    connect(save_, &QPushButton::clicked, this, &PurchaseOrderFormScreen::save);
    connect(discard_, &QPushButton::clicked, this, [this] { finish(false); });
    outer->addLayout(bar.row);

    QVBoxLayout* layout = InvoiceLook::scrolledBody(this, outer, 8);
    QWidget* body = layout->parentWidget();

    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    numberCaption_ = billText(body, {}, "secondary");
    left->addWidget(numberCaption_);
    number_ = new QLineEdit(body);
    number_->setObjectName(QStringLiteral("billNumber"));
    left->addWidget(number_);
    numberError_ = billText(body, {}, "error");
    numberError_->hide();
    left->addWidget(numberError_);
    supplierCaption_ = billText(body, {}, "secondary");
    left->addWidget(supplierCaption_);
    auto* supplierRow = new QHBoxLayout;
    supplier_ = new QComboBox(body);
    supplier_->setObjectName(QStringLiteral("billSupplier"));
    supplier_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(supplier_, &QComboBox::activated, this, [this](int) { supplierError_->hide(); });
    supplierRow->addWidget(supplier_, 1);
    newSupplier_ = new QToolButton(body);
    newSupplier_->setObjectName(QStringLiteral("newSupplier"));
    newSupplier_->setAutoRaise(true);
    newSupplier_->setIcon(MaterialIcons::icon(QStringLiteral("person_add"), 20, kBillPurple));
    connect(newSupplier_, &QToolButton::clicked, this, &PurchaseOrderFormScreen::createSupplier);
    supplierRow->addWidget(newSupplier_);
    left->addLayout(supplierRow);
    supplierError_ = billText(body, {}, "error");
    supplierError_->hide();
    left->addWidget(supplierError_);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    orderDateCaption_ = billText(body, {}, "secondary");
    right->addWidget(orderDateCaption_);
    orderDateButton_ = new QPushButton(body);
    orderDateButton_->setObjectName(QStringLiteral("orderDate"));
    orderDateButton_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 16, kBillGrey));
    connect(orderDateButton_, &QPushButton::clicked, this, [this] { pickDate(false); });
    right->addWidget(orderDateButton_, 0, Qt::AlignLeading);
    expectedDateCaption_ = billText(body, {}, "secondary");
    right->addWidget(expectedDateCaption_);
    expectedDateButton_ = new QPushButton(body);
    expectedDateButton_->setObjectName(QStringLiteral("expectedDate"));
    expectedDateButton_->setIcon(MaterialIcons::icon(QStringLiteral("event"), 16, kBillGrey));
    connect(expectedDateButton_, &QPushButton::clicked, this, [this] { pickDate(true); });
    right->addWidget(expectedDateButton_, 0, Qt::AlignLeading);
    right->addStretch(1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    auto* linesCard = new QFrame(body);
    // A panel: its fields stand out from it in both themes.
    linesCard->setProperty("surface", QStringLiteral("panel"));
    auto* lines = new QVBoxLayout(linesCard);
    lines->setContentsMargins(12, 8, 12, 8);
    lines->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    const auto column = [&](int width) {
        QLabel* label = billText(linesCard, {}, "secondary");
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        if (width > 0) {
            label->setFixedWidth(width);
            header->addWidget(label);
        } else {
            header->addWidget(label, 1);
        }
        headers_.push_back(label);
    };
    column(0);
    column(PurchaseOrderLineRow::kQuantityWidth);
    column(PurchaseOrderLineRow::kUnitWidth);
    column(PurchaseOrderLineRow::kPriceWidth);
    column(PurchaseOrderLineRow::kTaxWidth);
    column(PurchaseOrderLineRow::kAmountWidth);
    headers_.back()->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    header->addSpacing(PurchaseOrderLineRow::kDeleteWidth + 8);
    lines->addLayout(header);
    rowsHost_ = new QWidget(linesCard);
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(2);
    lines->addWidget(rowsHost_);
    auto* footer = new QHBoxLayout;
    addProducts_ = new QPushButton(linesCard);
    addProducts_->setObjectName(QStringLiteral("addProducts"));
    addProducts_->setIcon(MaterialIcons::icon(QStringLiteral("add_shopping_cart"), 18, kBillPurple));
    connect(addProducts_, &QPushButton::clicked, this, [this] { pickProducts(std::nullopt); });
    footer->addWidget(addProducts_);
    footer->addStretch(1);
    totalCaption_ = billText(linesCard);
    totalCaption_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    total_ = billText(linesCard);
    total_->setObjectName(QStringLiteral("billTotal"));
    total_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    footer->addWidget(totalCaption_);
    footer->addSpacing(12);
    footer->addWidget(total_);
    lines->addLayout(footer);
    layout->addWidget(linesCard);

    notesCaption_ = billText(body, {}, "secondary");
    layout->addWidget(notesCaption_);
    notes_ = new QPlainTextEdit(body);
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setObjectName(QStringLiteral("billNotes"));
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 18);
    layout->addWidget(notes_);
    layout->addStretch(1);
    showLines();
}

void PurchaseOrderFormScreen::retranslate()
{
    save_->setText(L::in(this).paymentMethodFormSave());
    discard_->setText(L::in(this).discard());
    numberCaption_->setText(L::in(this).poNumber());
    const QString supplierWord = L::in(this).supplier();
    supplierCaption_->setText(supplierWord);
    supplier_->setPlaceholderText(L::in(this).selectX(supplierWord));
    newSupplier_->setToolTip(L::in(this).createX(supplierWord));
    orderDateCaption_->setText(L::in(this).orderDate());
    expectedDateCaption_->setText(L::in(this).expectedDate());
    const QString titles[] = {
        L::in(this).product(),   L::in(this).quantity(),   L::in(this).uomHeader(),
        L::in(this).unitPrice(), L::in(this).taxPercent(), L::in(this).subtotal(),
    };
    for (std::size_t i = 0; i < headers_.size(); ++i) headers_[i]->setText(titles[i]);
    addProducts_->setText(L::in(this).addProducts());
    totalCaption_->setText(L::in(this).total());
    notesCaption_->setText(L::in(this).notes());
    const QString required = L::in(this).required();
    numberError_->setText(required);
    supplierError_->setText(required);
    showDates();
    showTotal();
}

void PurchaseOrderFormScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void PurchaseOrderFormScreen::reload()
{
    loading_ = true;
    const PurchaseOrderFormData::Sources sources{services_.store, services_.partners, services_.products,
                                                 services_.settings, services_.bills};
    const bool suggest = !order_;
    work_.push_back(AsyncRun::run(
        this, [sources, suggest] { return PurchaseOrderFormData::load(sources, suggest); },
        [this](PurchaseOrderFormData data) { applyData(std::move(data)); },
        [this](const QString& message) {
            loading_ = false;
            SnackBar::showColored(this, L::in(this).errorLoadingData(message), kBillRed);
            Q_EMIT loaded();
        }));
}

void PurchaseOrderFormScreen::applyData(PurchaseOrderFormData data)
{
    loading_ = false;
    state_.setUnits(std::move(data.units));
    state_.setTaxes(data.taxes);
    scan_ = std::move(data.scan);
    const std::optional<long long> chosen = supplierId();
    suppliers_ = std::move(data.suppliers);
    std::optional<long long> select = chosen;
    if (order_ && !chosen) {
        // The bill's own supplier, found among them or kept as the bill names it.
        const auto found = std::find_if(suppliers_.begin(), suppliers_.end(),
                                        [&](const Partner& p) { return p.id == order_->partnerId; });
        if (found == suppliers_.end()) {
            Partner kept(order_->partnerId, order_->partnerName);
            kept.isCustomer = true;
            kept.isSupplier = true;
            suppliers_.push_back(std::move(kept));
            Log::info(QStringLiteral("PO Form: supplier %1 kept as the bill names it").arg(order_->partnerId));
        }
        select = order_->partnerId;
    }
    if (selectNewest_) {
        long long newest = 0;
        for (const Partner& p : suppliers_) newest = std::max(newest, p.id.value_or(0));
        if (newest > 0) select = newest;
        selectNewest_ = false;
    }
    showSuppliers(select);
    if (!order_ && !data.suggestedNumber.isEmpty()) {
        // A number the user typed stays; an untouched suggestion follows the store.
        if (number_->text().isEmpty() || number_->text() == suggested_) number_->setText(data.suggestedNumber);
        suggested_ = data.suggestedNumber;
    }
    showLines();
    if (data.error) {
        SnackBar::showColored(this, L::in(this).errorLoadingData(*data.error), kBillRed);
    }
    // The scanner's keys arrive wherever nothing else holds the focus.
    if (!QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    Q_EMIT loaded();
}

std::optional<long long> PurchaseOrderFormScreen::supplierId() const
{
    const int index = supplier_ ? supplier_->currentIndex() : -1;
    if (index < 0) return std::nullopt;
    return supplier_->itemData(index).toLongLong();
}

void PurchaseOrderFormScreen::showSuppliers(std::optional<long long> select)
{
    supplier_->clear();
    for (const Partner& p : suppliers_) {
        if (!p.id) continue;
        supplier_->addItem(p.name, QVariant::fromValue<qlonglong>(*p.id));
    }
    supplier_->setCurrentIndex(select ? supplier_->findData(QVariant::fromValue<qlonglong>(*select)) : -1);
}

void PurchaseOrderFormScreen::showLines()
{
    for (PurchaseOrderLineRow* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (std::size_t i = 0; i < state_.lines().size(); ++i) {
        auto* row = new PurchaseOrderLineRow(state_, i, rowsHost_);
        connect(row, &PurchaseOrderLineRow::changed, this, &PurchaseOrderFormScreen::showTotal);
        connect(row, &PurchaseOrderLineRow::productRequested, this, [this, i] { pickProducts(i); });
        connect(row, &PurchaseOrderLineRow::unitChosen, this, [this, i](long long uomId) {
            state_.changeUnit(i, uomId);
            showLines();
        });
        connect(row, &PurchaseOrderLineRow::removeRequested, this, [this, i] {
            state_.removeLine(i);
            showLines();
        });
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }
    LeadingAlignment::apply(rowsHost_);
    showTotal();
}

void PurchaseOrderFormScreen::showTotal()
{
    total_->setText(BidiText::leftToRightIn(this, services_.currency.format(state_.total())));
}

void PurchaseOrderFormScreen::showDates()
{
    orderDateButton_->setText(BidiText::leftToRightIn(this, billDateText(orderDate_)));
    expectedDateButton_->setText(expectedDate_ ? BidiText::leftToRightIn(this, billDateText(*expectedDate_))
                                               : L::in(this).notSet());
}

void PurchaseOrderFormScreen::setOrderDate(const QDate& date)
{
    orderDate_ = date;
    showDates();
}

void PurchaseOrderFormScreen::setExpectedDate(const std::optional<QDate>& date)
{
    expectedDate_ = date;
    showDates();
}

void PurchaseOrderFormScreen::pickDate(bool expected)
{
    const QDate today = Clock::now().date();
    // The ranges follow today: back to 2020 for the bill, from today for the delivery.
    DatePickDialog::Options options{.selected = expected ? expectedDate_.value_or(today.addDays(7)) : orderDate_,
                                    .first = expected ? today : QDate(2020, 1, 1),
                                    .last = today.addYears(kYearsAhead),
                                    .cancelText = L::in(this).cancel(),
                                    .okText = L::in(this).ok()};
    auto* dialog = DatePickDialog::pick(
        this, expected ? QStringLiteral("expectedDatePicker") : QStringLiteral("orderDatePicker"), options);
    connect(dialog, &DatePickDialog::picked, this, [this, expected](const QDate& day) {
        if (expected) {
            setExpectedDate(day);
        } else {
            setOrderDate(day);
        }
    });
}

void PurchaseOrderFormScreen::pickProducts(std::optional<std::size_t> line)
{
    auto* picker = new ProductPickerDialog(!line.has_value(), services_.picker, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker, line] {
        if (picker->chosen().empty()) return;
        if (line) {
            chooseProduct(*line, picker->chosen().front());
        } else {
            addItems(picker->chosen());
        }
    });
    picker->open();
}

void PurchaseOrderFormScreen::addItems(const std::vector<ProductItem>& items)
{
    for (const ProductItem& item : items) state_.addLine(state_.lineFor(item));
    showLines();
}

void PurchaseOrderFormScreen::chooseProduct(std::size_t line, const ProductItem& item)
{
    state_.chooseProduct(line, item);
    showLines();
}

void PurchaseOrderFormScreen::createSupplier()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* form = new SupplierFormScreen(std::nullopt, services_.partners, services_.cloud, services_.rights);
    connect(form, &SupplierFormScreen::closed, this, [this](bool saved) {
        if (!saved) return;
        selectNewest_ = true;
        reload();
    });
    navigator->push(new OdooScaffold(L::in(this).supplier(), QStringLiteral("purchases_app"), form, services_.frame));
}

bool PurchaseOrderFormScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isVisible()) return false;
    // A key goes to the focused widget and, when it leaves it, to its parents: it counts once, at its
    // first stop inside the screen. It always goes on.
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (!target || (focus ? target != focus : target != this)) return false;
    if (target != this && !isAncestorOf(target)) return false;
    handleKey(*static_cast<QKeyEvent*>(event));
    return false;
}

void PurchaseOrderFormScreen::handleKey(const QKeyEvent& event)
{
    if (const auto code = scanner_.take(event.text(), isEnterKey(event.key()), Clock::nowMs()))
        processScannedBarcode(*code);
}

void PurchaseOrderFormScreen::processScannedBarcode(const QString& raw)
{
    if (raw.trimmed().isEmpty()) return;
    Log::info(QStringLiteral("🔍 PO Form: Global barcode scan detected: ") + raw);
    const auto match = scan_ ? scan_->find(raw) : std::nullopt;
    if (!match) {
        SnackBar::showColored(this, L::in(this).productNotFound(raw), kBillGrey, kScanMessageMs);
        return;
    }
    const Json& product = scan_->at(match->productIndex);
    if (match->kind == BillScanCatalog::Kind::unitBarcode) {
        Log::info(QStringLiteral("✅ PO Form: UOM Barcode matched: ") + JsonText::toText(product.value("name", Json())));
        addScanned(product, 1.0, match->uomId, match->uomName);
        return;
    }
    addScanned(product, match->quantity, std::nullopt, std::nullopt);
}

void PurchaseOrderFormScreen::addScanned(const Json& product, double quantity, std::optional<long long> uomId,
                                         std::optional<QString> uomName)
{
    PurchaseLineItem line = state_.lineForScanned(product, quantity, uomId, std::move(uomName));
    const QString name = line.productName;
    state_.addLine(std::move(line));
    showLines();
    SnackBar::showColored(this, L::in(this).addedNamed(name), kBillGreen, kScanMessageMs);
}

void PurchaseOrderFormScreen::save()
{
    if (saving_ || loading_) return;
    // A field being typed in gives its value up first.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
    const bool numberMissing = number_->text().trimmed().isEmpty();
    const std::optional<long long> supplier = supplierId();
    numberError_->setVisible(numberMissing);
    supplierError_->setVisible(!supplier);
    if (numberMissing || !supplier) {
        Q_EMIT saveFailed();
        return;
    }
    if (state_.lines().empty()) {
        SnackBar::showMessage(this, L::in(this).poAddProducts());
        Q_EMIT saveFailed();
        return;
    }
    if (const auto error = state_.linesError()) {
        QString text = *error;
        if (*error == QLatin1String("Please select a product for all lines"))
            text = L::in(this).pleaseSelectProductForAllLines();
        else if (*error == QLatin1String("Quantity must be greater than 0"))
            text = L::in(this).quantityMustBeGreaterThanZero();
        SnackBar::showColored(this, text, kBillRed);
        Q_EMIT saveFailed();
        return;
    }
    PurchaseOrderFormState::Header header;
    header.name = number_->text();
    header.partnerId = *supplier;
    header.partnerName = supplier_->currentText();
    const QTime time = order_ && order_->orderDate.isValid() ? order_->orderDate.time() : Clock::now().time();
    header.orderDate = QDateTime(orderDate_, time);
    if (expectedDate_) header.expectedDate = QDateTime(*expectedDate_, QTime(0, 0));
    header.notes = notes_->toPlainText();
    const PurchaseOrder bill = state_.bill(order_, header);
    saving_ = true;
    save_->setEnabled(false);
    discard_->setEnabled(false);
    savingRing_->show();
    PurchaseOrderService* bills = &services_.bills;
    work_.push_back(AsyncRun::run(
        this, [bills, bill, suggested = suggested_] { return bills->saveBill(bill, suggested); },
        [this](long long id) {
            Log::info(QStringLiteral("✅ PO Form: bill %1 saved").arg(id));
            saving_ = false;
            finish(true);
        },
        [this](const QString& message) {
            saving_ = false;
            savingRing_->hide();
            save_->setEnabled(true);
            discard_->setEnabled(true);
            SnackBar::showColored(this, L::in(this).errorSavingOrder(message), kBillRed);
            Q_EMIT saveFailed();
        }));
}

void PurchaseOrderFormScreen::finish(bool saved)
{
    if (finished_) return;
    finished_ = true;
    Q_EMIT closed(saved);
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}
