#include "ui/shifts/refund_orders_screen.h"

#include "core/checkout/pos_order_service.h"
#include "core/checkout/refund_lines.h"
#include "core/checkout/refundable_orders.h"
#include "core/common/async_run.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/users/signed_in_user.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

const QColor kRefundRed(0xC6, 0x28, 0x28);
// The rows and cards chosen for the refund and those refunded in full: tints over the theme's
// surface, so that their texts keep the theme's colour.
const QColor kChosenTint(229, 57, 53, 41);
const QColor kSpentTint(127, 127, 127, 41);

QString styleColor(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

QLabel* refundLabel(const QString& text, QWidget* parent, const QString& style = {})
{
    return PlainLabel::make(text, parent, style, false);
}

// The plain decimal text of a number: 100.0, 12.5.
QString decimalText(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

}  // namespace

RefundOrdersScreen::RefundOrdersScreen(RefundableOrders& refundable, PosOrderService& orders, SignedInUser& signedIn,
                                       const CurrencyFormat& currency, QWidget* parent)
    : QWidget(parent),
      refundable_(refundable),
      orders_(orders),
      signedIn_(signedIn),
      currencyFormat_(currency),
      search_(new QLineEdit(this)),
      dateButton_(new QToolButton(this)),
      clearDay_(new QToolButton(this)),
      list_(new QListWidget(this)),
      older_(new QPushButton(QStringLiteral("Load older orders"), this)),
      emptyText_(refundLabel(QStringLiteral("No paid orders found"), this, QStringLiteral("color: grey;"))),
      rightPlaceholder_(new QWidget(this)),
      rightPanel_(new QWidget(this)),
      header_(refundLabel(QString(), this, QStringLiteral("font-size: 20px; font-weight: bold;"))),
      created_(refundLabel(QString(), this, QStringLiteral("color: grey;"))),
      table_(new QTableWidget(this)),
      cancel_(new QPushButton(this)),
      confirm_(new QPushButton(this))
{
    setObjectName(QStringLiteral("refundOrdersScreen"));

    // Action bar.
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(MaterialIcons::icon(
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 20,
        palette().color(QPalette::WindowText)));
    connect(back, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
    auto* refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setToolTip(L::in(this).refresh());
    refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, palette().color(QPalette::WindowText)));
    connect(refresh, &QToolButton::clicked, this, [this] { loadData(); });
    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addStretch(1);
    bar->addWidget(refresh);

    // Left panel: search, day, orders.
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setPlaceholderText(QStringLiteral("Search Order, Customer..."));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, Qt::gray), QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, [this] { applyFilters(); });
    dateButton_->setObjectName(QStringLiteral("dateButton"));
    dateButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dateButton_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 18, QColor(0x15, 0x65, 0xC0)));
    connect(dateButton_, &QToolButton::clicked, this, [this] { openDatePicker(); });
    clearDay_->setObjectName(QStringLiteral("clearDayButton"));
    clearDay_->setIcon(MaterialIcons::icon(QStringLiteral("clear"), 18, Qt::gray));
    connect(clearDay_, &QToolButton::clicked, this, [this] { selectDay(std::nullopt); });
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(dateButton_);
    dayRow->addWidget(clearDay_);
    dayRow->addStretch(1);
    list_->setObjectName(QStringLiteral("orderList"));
    list_->setSpacing(2);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { selectOrder(list_->row(item)); });
    older_->setObjectName(QStringLiteral("olderButton"));
    older_->setFlat(true);
    connect(older_, &QPushButton::clicked, this, [this] { loadOlder(); });
    auto* left = new QWidget(this);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(search_);
    leftColumn->addLayout(dayRow);
    leftColumn->addWidget(emptyText_, 0, Qt::AlignHCenter);
    leftColumn->addWidget(list_, 1);
    leftColumn->addWidget(older_);

    // Right panel: the selected order's lines.
    auto* placeholderColumn = new QVBoxLayout(rightPlaceholder_);
    auto* receiptIcon = new QLabel(rightPlaceholder_);
    receiptIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("receipt_long"), 64, QColor(0xBD, 0xBD, 0xBD)));
    placeholderColumn->addStretch(1);
    placeholderColumn->addWidget(receiptIcon, 0, Qt::AlignHCenter);
    placeholderColumn->addWidget(refundLabel(L::in(this).selectOrderToRefund(), rightPlaceholder_,
                                             QStringLiteral("color: grey; font-size: 16px;")),
                                 0, Qt::AlignHCenter);
    placeholderColumn->addStretch(1);

    table_->setObjectName(QStringLiteral("lineTable"));
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels(
        {L::in(this).product(), L::in(this).price(), L::in(this).remaining(), L::in(this).refundQty()});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setText(L::in(this).cancel());
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setText(L::in(this).refundSelected());
    confirm_->setIcon(MaterialIcons::icon(QStringLiteral("keyboard_return"), 18, Qt::white));
    confirm_->setStyleSheet(
        QStringLiteral("QPushButton { background: #c62828; color: white; padding: 8px 16px; border-radius: 4px; }"));
    connect(confirm_, &QPushButton::clicked, this, [this] { confirmRefund(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cancel_);
    bottom->addWidget(confirm_);
    auto* rightColumn = new QVBoxLayout(rightPanel_);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(header_);
    rightColumn->addWidget(created_);
    rightColumn->addWidget(table_, 1);
    rightColumn->addLayout(bottom);
    rightPanel_->hide();

    auto* right = new QWidget(this);
    auto* rightStack = new QVBoxLayout(right);
    rightStack->setContentsMargins(0, 0, 0, 0);
    rightStack->addWidget(rightPlaceholder_);
    rightStack->addWidget(rightPanel_);

    auto* panels = new QHBoxLayout;
    panels->addWidget(left, 2);
    panels->addWidget(right, 3);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->addLayout(bar);
    column->addLayout(panels, 1);

    currency_ = currencyFormat_.symbol();
    selectDay(std::nullopt);
}

RefundOrdersScreen::~RefundOrdersScreen() { history_.waitForFinished(); }

QString RefundOrdersScreen::cardTime(const QDateTime& at) { return at.toString(QStringLiteral("d/M HH:mm")); }

QString RefundOrdersScreen::money(double amount) const
{
    return (currency_.isEmpty() ? QString() : currency_ + QStringLiteral(" ")) + CurrencyFormat::amountText(amount);
}

void RefundOrdersScreen::showError(const QString& text, int ms) { SnackBar::showColored(this, text, kRefundRed, ms); }

double RefundOrdersScreen::refundQuantity(int position) const
{
    const auto it = quantities_.find(position);
    return it == quantities_.end() ? 0 : it->second;
}

void RefundOrdersScreen::loadData()
{
    try {
        currency_ = currencyFormat_.symbol();
        if (day_) {
            all_ = refundable_.ofDay(*day_);
            more_ = false;
        } else {
            const auto page = refundable_.page();
            all_ = page.orders;
            nextBeforeId_ = page.nextBeforeId;
            more_ = page.more;
        }
        applyFilters();
    } catch (const std::exception& e) {
        showError(L::in(this).errorLoadingOrdersPrefix() + QString::fromUtf8(e.what()));
    }
}

void RefundOrdersScreen::loadOlder()
{
    if (day_ || !more_) return;
    try {
        const auto page = refundable_.page(nextBeforeId_);
        all_.insert(all_.end(), page.orders.begin(), page.orders.end());
        nextBeforeId_ = page.nextBeforeId;
        more_ = page.more;
        applyFilters();
    } catch (const std::exception& e) {
        showError(L::in(this).errorLoadingOrdersPrefix() + QString::fromUtf8(e.what()));
    }
}

void RefundOrdersScreen::selectDay(std::optional<QDate> day)
{
    day_ = day;
    dateButton_->setText(day ? QStringLiteral("%1/%2/%3").arg(day->day()).arg(day->month()).arg(day->year())
                             : QStringLiteral("Date: All"));
    clearDay_->setVisible(day.has_value());
    loadData();
}

void RefundOrdersScreen::openDatePicker()
{
    if (dateDialog_) return;
    const QDate today = Clock::now().date();
    auto* dialog = DatePickDialog::pick(this, QStringLiteral("dateDialog"),
                                        {.selected = day_.value_or(today),
                                         .first = QDate(2020, 1, 1),
                                         .last = today,
                                         .cancelText = L::in(this).cancel(),
                                         .okText = L::in(this).ok()});
    connect(dialog, &DatePickDialog::picked, this, [this](const QDate& day) { selectDay(day); });
    dateDialog_ = dialog;
}

void RefundOrdersScreen::applyFilters()
{
    const QString needle = search_->text().toLower();
    shown_.clear();
    for (const PosOrder& order : all_) {
        if (day_ && order.dateOrder.date() != *day_) continue;
        if (!needle.isEmpty()) {
            const bool found = order.name.toLower().contains(needle) ||
                               (order.partnerName && order.partnerName->toLower().contains(needle)) ||
                               decimalText(order.amountTotal).contains(needle);
            if (!found) continue;
        }
        shown_.push_back(order);
    }
    rebuildList();
}

void RefundOrdersScreen::rebuildList()
{
    list_->clear();
    emptyText_->setVisible(shown_.empty());
    older_->setVisible(more_ && !day_);
    const QString walkIn = L::in(this).walkInCustomer();
    for (const PosOrder& order : shown_) {
        const bool chosen = selected_ && selected_->id == order.id;
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("orderCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(
            chosen ? QStringLiteral("#orderCard { background: %1; border-radius: 6px; }").arg(styleColor(kChosenTint))
                   : QStringLiteral("#orderCard { background: palette(base); border-radius: 6px; }"));
        auto* row = new QHBoxLayout(card);
        auto* texts = new QVBoxLayout;
        texts->addWidget(refundLabel(
            order.name, card,
            chosen ? QStringLiteral("font-weight: bold; color: #b71c1c;") : QStringLiteral("font-weight: bold;")));
        texts->addWidget(refundLabel(order.partnerName.value_or(walkIn) + QStringLiteral(" · ") +
                                         BidiText::leftToRightIn(this, cardTime(order.dateOrder)),
                                     card, QStringLiteral("color: grey; font-size: 12px;")));
        row->addLayout(texts, 1);
        row->addWidget(refundLabel(money(order.amountTotal), card, QStringLiteral("font-weight: bold;")));
        auto* item = new QListWidgetItem(list_);
        item->setSizeHint(card->sizeHint());
        list_->setItemWidget(item, card);
    }
}

void RefundOrdersScreen::selectOrder(int shownIndex)
{
    if (shownIndex < 0 || shownIndex >= static_cast<int>(shown_.size()) || history_.isRunning()) return;
    const PosOrder order = shown_[static_cast<std::size_t>(shownIndex)];
    // The refund history is read off the UI thread (its first read of a run
    // checks every stored line), behind a ring that cannot be dismissed.
    auto* busy = new BusyDialog(this, QString());
    busy->setObjectName(QStringLiteral("historyBusy"));
    busy->open();
    PosOrderService* orders = &orders_;
    const long long id = order.id.value_or(0);
    const auto apply = [this, busy, order](const History& history) {
        busy->finish();
        if (!history.error.isEmpty()) {
            showError(QStringLiteral("Error checking refund history: ") + history.error);
            return;
        }
        refunded_ = history.refunded;
        selected_ = order;
        quantities_.clear();
        for (int i = 0; i < static_cast<int>(order.lines.size()); ++i) quantities_[i] = 0;
        rebuildList();
        rebuildLines();
        Q_EMIT orderSelected();
    };
    history_ = AsyncRun::run(
        this,
        [orders, id] {
            History history;
            try {
                history.refunded = orders->getRefundedQuantities(id);
            } catch (const std::exception& e) {
                history.error = QString::fromUtf8(e.what());
                if (history.error.isEmpty()) history.error = QStringLiteral("unknown error");
            }
            return history;
        },
        apply);
}

void RefundOrdersScreen::rebuildLines()
{
    rightPlaceholder_->setVisible(!selected_);
    rightPanel_->setVisible(selected_.has_value());
    if (!selected_) return;
    header_->setText(L::in(this).refund() + QStringLiteral(": ") + selected_->name);
    created_->setText(L::in(this).created() + QStringLiteral(": ") +
                      Time::toLocalIso(selected_->dateOrder).left(16).replace(u'T', u' '));
    const auto& lines = selected_->lines;
    table_->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const PosOrderLine& line = lines[static_cast<std::size_t>(i)];
        const bool refundable = RefundLines::isRefundable(line, refunded_);
        const double quantity = refundQuantity(i);
        const bool chosen = quantity > 0;
        const QColor background = chosen ? kChosenTint : refundable ? QColor(Qt::transparent) : kSpentTint;

        auto* product = new QWidget;
        product->setObjectName(QStringLiteral("lineProductCell"));
        product->setAttribute(Qt::WA_StyledBackground);
        // Only the cell itself is tinted: its labels and buttons keep their own looks.
        product->setStyleSheet(QStringLiteral("#lineProductCell { background: %1; }").arg(styleColor(background)));
        auto* productColumn = new QVBoxLayout(product);
        productColumn->setContentsMargins(6, 2, 6, 2);
        auto* name = refundLabel(line.productName, product);
        name->setObjectName(QStringLiteral("productName"));
        if (!refundable) {
            QFont struck = name->font();
            struck.setStrikeOut(true);
            name->setFont(struck);
            name->setStyleSheet(QStringLiteral("color: grey;"));
        }
        productColumn->addWidget(name);
        if (line.discount > 0) {
            productColumn->addWidget(refundLabel(decimalText(line.discount) + QStringLiteral("% Discount"), product,
                                                 QStringLiteral("color: #ef6c00; font-size: 11px;")));
        }
        const double already = RefundLines::alreadyRefunded(line, refunded_);
        if (already > 0) {
            auto* note = refundLabel(QStringLiteral("Already refunded: ") + QString::number(already, 'f', 2), product,
                                     QStringLiteral("color: #c62828; font-size: 11px; font-style: italic;"));
            note->setObjectName(QStringLiteral("alreadyRefunded"));
            productColumn->addWidget(note);
        }
        table_->setCellWidget(i, 0, product);
        auto* price = new QTableWidgetItem(money(line.priceUnit));
        price->setBackground(background);
        table_->setItem(i, 1, price);
        auto* remaining = new QTableWidgetItem(RefundLines::quantityText(RefundLines::remaining(line, refunded_)));
        QFont bold = remaining->font();
        bold.setBold(true);
        remaining->setFont(bold);
        remaining->setBackground(background);
        table_->setItem(i, 2, remaining);

        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("lineQuantityCell"));
        cell->setAttribute(Qt::WA_StyledBackground);
        cell->setStyleSheet(QStringLiteral("#lineQuantityCell { background: %1; }").arg(styleColor(background)));
        auto* controls = new QHBoxLayout(cell);
        controls->setContentsMargins(4, 0, 4, 0);
        if (refundable) {
            auto* minus = new QToolButton(cell);
            minus->setObjectName(QStringLiteral("minusButton"));
            minus->setIcon(MaterialIcons::icon(QStringLiteral("remove_circle_outline"), 20,
                                               chosen ? kRefundRed : QColor(0x9E, 0x9E, 0x9E)));
            connect(minus, &QToolButton::clicked, this, [this, i] { updateRefundQuantity(i, refundQuantity(i) - 1); });
            auto* amount = new QToolButton(cell);
            amount->setObjectName(QStringLiteral("quantityButton"));
            amount->setText(RefundLines::quantityText(quantity));
            amount->setAutoRaise(true);
            amount->setStyleSheet(chosen
                                      ? QStringLiteral("font-weight: bold; text-decoration: underline; color: #b71c1c;")
                                      : QStringLiteral("font-weight: bold; text-decoration: underline;"));
            connect(amount, &QToolButton::clicked, this, [this, i] { showQuantityDialog(i); });
            auto* plus = new QToolButton(cell);
            plus->setObjectName(QStringLiteral("plusButton"));
            plus->setIcon(MaterialIcons::icon(QStringLiteral("add_circle_outline"), 20, QColor(0x15, 0x65, 0xC0)));
            connect(plus, &QToolButton::clicked, this, [this, i] { updateRefundQuantity(i, refundQuantity(i) + 1); });
            controls->addWidget(minus);
            controls->addWidget(amount);
            controls->addWidget(plus);
        } else {
            controls->addWidget(refundLabel(QStringLiteral("Fully Refunded"), cell, QStringLiteral("color: grey;")));
        }
        table_->setCellWidget(i, 3, cell);
    }
    table_->resizeRowsToContents();
}

void RefundOrdersScreen::updateRefundQuantity(int position, double quantity)
{
    if (!selected_ || position < 0 || position >= static_cast<int>(selected_->lines.size())) return;
    if (quantity < 0) return;
    const PosOrderLine& line = selected_->lines[static_cast<std::size_t>(position)];
    if (!RefundLines::isRefundable(line, refunded_)) return;
    const double remaining = RefundLines::remaining(line, refunded_);
    if (quantity > remaining) {
        showError(RefundLines::tooMuchMessage(remaining), 2000);
        return;
    }
    quantities_[position] = quantity;
    rebuildLines();
}

void RefundOrdersScreen::showQuantityDialog(int position)
{
    if (!selected_ || position < 0 || position >= static_cast<int>(selected_->lines.size()) || quantityDialog_) return;
    const double remaining = RefundLines::remaining(selected_->lines[static_cast<std::size_t>(position)], refunded_);
    quantityDialog_ = new QDialog(this);
    quantityDialog_->setObjectName(QStringLiteral("quantityDialog"));
    quantityDialog_->setWindowTitle(QStringLiteral("Enter Refund Quantity"));
    quantityDialog_->setAttribute(Qt::WA_DeleteOnClose);
    auto* field = new QLineEdit(decimalText(refundQuantity(position)), quantityDialog_);
    field->setObjectName(QStringLiteral("quantityField"));
    field->setPlaceholderText(L::in(this).quantity());
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->selectAll();
    auto* cancel = new QPushButton(L::in(this).cancel(), quantityDialog_);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* set = new QPushButton(QStringLiteral("Set"), quantityDialog_);
    set->setObjectName(QStringLiteral("setButton"));
    set->setDefault(true);
    connect(cancel, &QPushButton::clicked, quantityDialog_, &QDialog::reject);
    connect(set, &QPushButton::clicked, this, [this, field, position] {
        QString text = field->text();
        text.replace(u',', u'.');
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok) return;
        QDialog* dialog = quantityDialog_;
        updateRefundQuantity(position, value);
        dialog->accept();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(set);
    auto* column = new QVBoxLayout(quantityDialog_);
    column->addWidget(refundLabel(QStringLiteral("Enter Refund Quantity"), quantityDialog_,
                                  QStringLiteral("font-weight: bold; font-size: 16px;")));
    column->addWidget(
        refundLabel(QStringLiteral("Max available: ") + QString::number(remaining, 'f', 3), quantityDialog_));
    column->addWidget(refundLabel(L::in(this).quantity(), quantityDialog_));
    column->addWidget(field);
    column->addLayout(buttons);
    quantityDialog_->open();
    field->setFocus();
}

void RefundOrdersScreen::confirmRefund()
{
    if (!selected_) return;
    if (!signedIn_.hasAccess(QStringLiteral("pos.operations.refund"))) {
        showError(QStringLiteral("⛔ You do not have permission to process refunds\nContact your manager"), 3000);
        return;
    }
    std::vector<PosOrderLine> lines;
    const QDateTime now = Clock::now();
    for (const auto& [position, quantity] : quantities_) {
        if (!(quantity > 0)) continue;
        lines.push_back(
            RefundLines::refundLine(*selected_, selected_->lines[static_cast<std::size_t>(position)], quantity, now));
    }
    if (lines.empty()) {
        SnackBar::showColored(this, QStringLiteral("Please select at least one item to refund"),
                              QColor(0x32, 0x32, 0x32), 4000);
        return;
    }
    finish(std::move(lines));
}

void RefundOrdersScreen::finish(std::optional<std::vector<PosOrderLine>> result)
{
    if (finished_) return;
    finished_ = true;
    result_ = std::move(result);
    Q_EMIT finished();
}
