#include "ui/shifts/pos_orders_screen.h"

#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/shifts/list_card.h"
#include "ui/shifts/order_card_delegate.h"
#include "ui/shifts/order_details_screen.h"
#include "ui/shifts/order_history_model.h"
#include "ui/shifts/order_state_look.h"
#include "ui/users/users_look.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/style_property.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

enum OrderListPage { orderListLoading = 0, orderListEmpty = 1, orderListCards = 2 };

const char* const kOrderStates[] = {"all", "draft", "paid", "done"};
const char* const kSearchModes[] = {"all", "customer", "receipt", "product", "barcode"};

QString chipDay(const QDate& day) { return Time::localDay(day); }

}  // namespace

PosOrdersScreen::PosOrdersScreen(OrderScreenServices services, std::optional<long long> partnerId,
                                 std::optional<QString> partnerName, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      partnerId_(partnerId),
      partnerName_(std::move(partnerName)),
      model_(new OrderHistoryModel(OrderHistory(services_.store), this)),
      delegate_(new OrderCardDelegate(
          services_.currency, [this](const QString& state) { return OrderStateLook::label(this, state); }, this))
{
    UsersLook::followTheme(this, QStringLiteral("posOrdersScreen"));
    build();
    retranslate();
    connect(model_, &OrderHistoryModel::loaded, this, [this] {
        showCounts();
        showCategories();
        showBody();
        Q_EMIT loaded();
    });
    connect(model_, &OrderHistoryModel::failed, this, [this](const QString& message) {
        showBody();
        SnackBar::showColored(this, L::in(this).errorLoadingOrders(message), UsersLook::kRed);
        Q_EMIT loaded();
    });
    connect(delegate_, &OrderCardDelegate::detailsRequested, this,
            [this](int row) { viewOrderDetails(model_->order(row)); });
    loadOrders();
}

PosOrdersScreen::~PosOrdersScreen() = default;

QWidget* PosOrdersScreen::buildFilterBar()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    search_ = new QLineEdit(bar);
    search_->setObjectName(QStringLiteral("orderSearchField"));
    search_->setFixedWidth(250);
    search_->setClearButtonEnabled(true);
    search_->addAction(UsersLook::icon(QStringLiteral("search"), 18, iconColor), QLineEdit::LeadingPosition);
    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    searchPause_->setInterval(kSearchPauseMs);
    connect(searchPause_, &QTimer::timeout, this, &PosOrdersScreen::applySearch);
    connect(search_, &QLineEdit::textChanged, searchPause_, qOverload<>(&QTimer::start));
    row->addWidget(search_);

    scan_ = UsersLook::iconButton(QStringLiteral("qr_code_scanner"), 22, iconColor, QString(), bar);
    scan_->setObjectName(QStringLiteral("scanBarcodeButton"));
    connect(scan_, &QToolButton::clicked, this, &PosOrdersScreen::openBarcodeDialog);
    row->addWidget(scan_);

    mode_ = new QComboBox(bar);
    mode_->setObjectName(QStringLiteral("searchModeBox"));
    for (const char* mode : kSearchModes) mode_->addItem(QString(), QString::fromLatin1(mode));
    connect(mode_, &QComboBox::currentIndexChanged, this, [this] {
        search_->setPlaceholderText(hintOfMode());
        applyFilter();
    });
    row->addWidget(mode_);

    const auto dateChip = [&](bool start, QPushButton*& chip, QToolButton*& clear) {
        chip = new QPushButton(UsersLook::icon(QStringLiteral("calendar_today"), 16, iconColor), QString(), bar);
        chip->setObjectName(start ? QStringLiteral("startDateChip") : QStringLiteral("endDateChip"));
        chip->setCursor(Qt::PointingHandCursor);
        UsersLook::outline(chip);
        connect(chip, &QPushButton::clicked, this, [this, start] { pickDate(start); });
        row->addWidget(chip);
        clear = UsersLook::iconButton(QStringLiteral("close"), 16, iconColor, QString(), bar);
        clear->setObjectName(start ? QStringLiteral("startDateClear") : QStringLiteral("endDateClear"));
        connect(clear, &QToolButton::clicked, this, [this, start] {
            (start ? startDate_ : endDate_).reset();
            showDates();
            applyFilter();
        });
        row->addWidget(clear);
    };
    dateChip(true, startChip_, startClear_);
    dateChip(false, endChip_, endClear_);
    row->addStretch(1);
    return bar;
}

void PosOrdersScreen::build()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    refresh_ = UsersLook::iconButton(QStringLiteral("refresh"), 22, iconColor, QString(), this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh_, &QToolButton::clicked, this, &PosOrdersScreen::loadOrders);
    actions->addWidget(refresh_);

    // The filter bar scrolls sideways in a narrow window.
    auto* filterScroll = new QScrollArea(this);
    filterScroll->setProperty("plain", true);
    filterScroll->setWidgetResizable(true);
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QWidget* filterBar = buildFilterBar();
    filterScroll->setWidget(filterBar);
    filterScroll->setFixedHeight(filterBar->sizeHint().height() + 18);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const char* state : kOrderStates) {
        auto* chip = new QPushButton(this);
        chip->setObjectName(QStringLiteral("stateChip_") + QString::fromLatin1(state));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, state] {
            state_ = QString::fromLatin1(state);
            showCounts();
            applyFilter();
        });
        stateChips_.push_back(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);

    category_ = new QComboBox(this);
    category_->setObjectName(QStringLiteral("categoryBox"));
    category_->setVisible(false);
    connect(category_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = category_->itemData(index);
        categoryId_ = id.isValid() ? std::optional<long long>(id.toLongLong()) : std::nullopt;
        applyFilter();
    });

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(UsersLook::colors().primary, pages_));
    pages_->addWidget(ListCard::emptyPage(pages_, emptyTitle_, emptySubtitle_));

    list_ = ListCard::cardList(pages_, model_, delegate_, QStringLiteral("orderCards"));
    pages_->addWidget(list_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(8);
    column->addLayout(actions);
    column->addWidget(filterScroll);
    column->addLayout(chips);
    column->addWidget(category_);
    column->addWidget(pages_, 1);
    showDates();
    LeadingAlignment::apply(this);
}

void PosOrdersScreen::retranslate()
{
    refresh_->setToolTip(L::in(this).refresh());
    scan_->setToolTip(L::in(this).scanBarcode());
    const QString modeTexts[] = {L::in(this).all(), L::in(this).customer(), L::in(this).receiptNumber(),
                                 L::in(this).product(), L::in(this).barcode()};
    for (int i = 0; i < mode_->count(); ++i) mode_->setItemText(i, modeTexts[i]);
    search_->setPlaceholderText(hintOfMode());
    emptyTitle_->setText(L::in(this).posOrdersEmptyTitle());
    emptySubtitle_->setText(L::in(this).posOrdersEmptySubtitle());
    delegate_->setTexts([texts = L::in(this)](qint64 count) { return texts.posOrdersItemsCount(count); },
                        L::in(this).posOrdersTotalLabel());
    showDates();
    showCounts();
    showCategories();
    list_->viewport()->update();
}

void PosOrdersScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

QString PosOrdersScreen::hintOfMode() const
{
    const QString mode = mode_->currentData().toString();
    if (mode == QLatin1String("customer")) return L::in(this).searchByCustomer();
    if (mode == QLatin1String("receipt")) return L::in(this).searchByReceipt();
    if (mode == QLatin1String("product")) return L::in(this).searchByProduct();
    if (mode == QLatin1String("barcode")) return L::in(this).searchByBarcode();
    return L::in(this).posOrdersSearchHint();
}

bool PosOrdersScreen::isLoading() const { return model_->isLoading(); }

bool PosOrdersScreen::showsEmptyState() const { return pages_->currentIndex() == orderListEmpty; }

QPushButton* PosOrdersScreen::stateChip(int index) const { return stateChips_.value(index); }

QDialog* PosOrdersScreen::barcodeDialog() const { return barcode_ && barcode_->isVisible() ? barcode_ : nullptr; }

OrderHistoryFilter PosOrdersScreen::currentFilter() const
{
    OrderHistoryFilter filter;
    filter.partnerId = partnerId_;
    filter.categoryId = categoryId_;
    filter.state = state_;
    filter.startDate = startDate_;
    filter.endDate = endDate_;
    filter.searchText = search_->text();
    filter.searchMode = mode_->currentData().toString();
    return filter;
}

void PosOrdersScreen::loadOrders()
{
    pages_->setCurrentIndex(orderListLoading);
    model_->reload(currentFilter());
}

void PosOrdersScreen::applySearch()
{
    searchPause_->stop();
    if (search_->text() == model_->filter().searchText) return;
    applyFilter();
}

void PosOrdersScreen::applyFilter()
{
    searchPause_->stop();
    pages_->setCurrentIndex(orderListLoading);
    model_->setFilter(currentFilter());
}

void PosOrdersScreen::showBody()
{
    if (model_->isLoading()) return;
    if (!model_->hasStoredOrders()) {
        pages_->setCurrentIndex(orderListEmpty);
        return;
    }
    // Orders that the filters leave out: an empty list, without a message.
    pages_->setCurrentIndex(orderListCards);
}

void PosOrdersScreen::showCounts()
{
    const OrderHistory::StateCounts& counts = model_->stateCounts();
    const QString labels[] = {L::in(this).all(), L::in(this).posOrdersFilterDraft(), L::in(this).posOrdersFilterPaid(),
                              L::in(this).posOrdersFilterDone()};
    const std::size_t numbers[] = {counts.all, counts.draft, counts.paid, counts.done};
    for (int i = 0; i < stateChips_.size(); ++i) {
        QPushButton* chip = stateChips_[i];
        chip->setText(labels[i] + QStringLiteral(" (") + QString::number(numbers[i]) + QLatin1Char(')'));
        const bool selected = state_ == QLatin1String(kOrderStates[i]);
        StyleProperty::set(chip, "fill", selected ? QStringLiteral("green") : QString());
        StyleProperty::set(chip, "outlined", !selected);
        QFont font = chip->font();
        font.setBold(selected);
        chip->setFont(font);
    }
}

void PosOrdersScreen::showCategories()
{
    const std::vector<OrderHistory::Category>& categories = model_->categories();
    category_->clear();
    category_->addItem(L::in(this).posOrdersAllCategories());
    category_->setPlaceholderText(L::in(this).posOrdersFilterByCategoryHint());
    int current = 0;
    for (const OrderHistory::Category& c : categories) {
        category_->addItem(c.name, c.id);
        if (categoryId_ == c.id) current = category_->count() - 1;
    }
    category_->setCurrentIndex(categoryId_ ? current : -1);
    category_->setVisible(!categories.empty());
}

void PosOrdersScreen::showDates()
{
    startChip_->setText(startDate_ ? chipDay(*startDate_) : L::in(this).startDate());
    endChip_->setText(endDate_ ? chipDay(*endDate_) : L::in(this).endDate());
    startClear_->setVisible(startDate_.has_value());
    endClear_->setVisible(endDate_.has_value());
}

void PosOrdersScreen::pickDate(bool start)
{
    const QDate today = Clock::now().date();
    const std::optional<QDate>& chosen = start ? startDate_ : endDate_;
    auto* dialog = DatePickDialog::pick(this, QStringLiteral("orderDateDialog"),
                                        {.selected = chosen.value_or(today),
                                         .first = QDate(2020, 1, 1),
                                         .last = today,
                                         .title = start ? L::in(this).startDate() : L::in(this).endDate(),
                                         .cancelText = L::in(this).cancel(),
                                         .okText = L::in(this).ok()});
    UsersLook::followTheme(dialog, QStringLiteral("orderDateDialog"), UsersLook::Surface::dialog);
    UsersLook::fill(dialog->okButton(), UsersLook::Tone::green);
    connect(dialog, &DatePickDialog::picked, this, [this, start](const QDate& day) {
        (start ? startDate_ : endDate_) = day;
        showDates();
        applyFilter();
    });
    dateDialog_ = dialog;
}

void PosOrdersScreen::openBarcodeDialog()
{
    if (!barcode_) {
        barcode_ = new QDialog(this);
        barcode_->setObjectName(QStringLiteral("barcodeDialog"));
        UsersLook::followTheme(barcode_, QStringLiteral("barcodeDialog"), UsersLook::Surface::dialog);
        barcodeField_ = new QLineEdit(barcode_);
        barcodeField_->setObjectName(QStringLiteral("barcodeField"));
        barcodeField_->setMinimumWidth(300);
        barcodeCancel_ = new QPushButton(barcode_);
        barcodeCancel_->setObjectName(QStringLiteral("barcodeCancelButton"));
        barcodeSearch_ = new QPushButton(barcode_);
        barcodeSearch_->setObjectName(QStringLiteral("barcodeSearchButton"));
        barcodeSearch_->setDefault(true);
        UsersLook::fill(barcodeSearch_, UsersLook::Tone::green);
        connect(barcodeCancel_, &QPushButton::clicked, barcode_, &QDialog::reject);
        connect(barcodeSearch_, &QPushButton::clicked, barcode_, &QDialog::accept);
        // A keyboard-wedge scanner ends its code with Enter.
        connect(barcodeField_, &QLineEdit::returnPressed, barcode_, &QDialog::accept);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(barcodeCancel_);
        buttons->addWidget(barcodeSearch_);
        auto* column = new QVBoxLayout(barcode_);
        column->addWidget(barcodeField_);
        column->addLayout(buttons);
        connect(barcode_, &QDialog::accepted, this, [this] {
            const QString code = barcodeField_->text();
            if (code.isEmpty()) return;
            barcodeField_->clear();
            const QSignalBlocker quiet(search_);
            search_->setText(code);
            const QSignalBlocker quietMode(mode_);
            mode_->setCurrentIndex(mode_->findData(QStringLiteral("barcode")));
            search_->setPlaceholderText(hintOfMode());
            applyFilter();
        });
    }
    barcode_->setWindowTitle(L::in(this).scanBarcode());
    barcodeField_->setPlaceholderText(L::in(this).enterBarcode());
    barcodeCancel_->setText(L::in(this).cancel());
    barcodeSearch_->setText(L::in(this).search());
    barcode_->open();
    barcodeField_->setFocus();
}

void PosOrdersScreen::viewOrderDetails(const PosOrder& order)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    auto* details = new OrderDetailsScreen(order, services_);
    auto* page =
        new OdooScaffold([](const QObject* context) { return L::in(context).orderDetailsTitle(); },
                         OdooScaffold::applicationOf(this, QStringLiteral("pos_app")), details, services_.frame);
    connect(page, &QObject::destroyed, this, &PosOrdersScreen::loadOrders);
    navigator->push(page);
}
