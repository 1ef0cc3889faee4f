/*
 * Joins the filter widgets, the chosen filter values and a model that reads the orders. Each
 * change of a filter updates the choice or the widgets, shows the loading page and hands the model
 * a freshly composed filter. The model answers with loaded or failed, and the handlers then
 * refresh chips, categories and the visible page before the screen emits its own loaded signal.
 * Widgets are built without texts, which are filled in afterwards and again on each language
 * change.
 */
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

// Page numbers of body_.pages; they have to agree with the order in which ListCard::cardPages adds
// its pages.
enum OrderListPage { orderListLoading = 0, orderListEmpty = 1, orderListCards = 2 };

QString chipDay(const QDate& day) { return Time::localDay(day); }

}  // namespace

// The model is built from services_.store and the delegate from services_.currency, so services_
// must stay declared ahead of both in the class: members are initialised in the order of
// declaration, not of this list.
PosOrdersScreen::PosOrdersScreen(OrderScreenServices services, std::optional<long long> partnerId,
                                 std::optional<QString> partnerName, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      partnerName_(std::move(partnerName)),
      model_(new OrderHistoryModel(OrderHistory(services_.store), this)),
      delegate_(new OrderCardDelegate(
          services_.currency, [this](const QString& state) { return OrderStateLook::label(this, state); }, this)),
      choice_(partnerId)
{
    UsersLook::followTheme(this, QStringLiteral("posOrdersScreen"));
    build();
    // Needs the widgets from build(), as it writes into them without checking for null. The first
    // load comes last, once the handlers of its outcome are connected.
    retranslate();
    connect(model_, &OrderHistoryModel::loaded, this, [this] {
        showCounts();
        showCategories();
        showBody();
        // Emitted after the widgets are refreshed, so a listener finds counts, categories and page
        // already up to date.
        Q_EMIT loaded();
    });
    connect(model_, &OrderHistoryModel::failed, this, [this](const QString& message) {
        showBody();
        SnackBar::showColored(this, L::in(this).errorLoadingOrders(message), UsersLook::kRed);
        // A failure emits the same signal, so that whoever waits for the end of a load is not left
        // waiting.
        Q_EMIT loaded();
    });
    connect(delegate_, &OrderCardDelegate::detailsRequested, this,
            [this](int row) { viewOrderDetails(model_->order(row)); });
    loadOrders();
}

PosOrdersScreen::~PosOrdersScreen() = default;

// The bar is made without a parent; build() gives it to the scroll area, which then owns it.
QWidget* PosOrdersScreen::buildFilterBar()
{
    const QColor iconColor = UsersLook::colors().secondaryText;
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    filters_.search = new QLineEdit(bar);
    filters_.search->setObjectName(QStringLiteral("orderSearchField"));
    filters_.search->setFixedWidth(250);
    filters_.search->setClearButtonEnabled(true);
    filters_.search->addAction(UsersLook::icon(QStringLiteral("search"), 18, iconColor), QLineEdit::LeadingPosition);
    filters_.searchPause = new QTimer(this);
    filters_.searchPause->setSingleShot(true);
    filters_.searchPause->setInterval(kSearchPauseMs);
    connect(filters_.searchPause, &QTimer::timeout, this, &PosOrdersScreen::applySearch);
    // Each change of the text restarts the single-shot timer. Typing three letters 100 ms apart
    // thus leads to one search, 250 ms after the third.
    connect(filters_.search, &QLineEdit::textChanged, filters_.searchPause, qOverload<>(&QTimer::start));
    row->addWidget(filters_.search);

    filters_.scan = UsersLook::iconButton(QStringLiteral("qr_code_scanner"), 22, iconColor, QString(), bar);
    filters_.scan->setObjectName(QStringLiteral("scanBarcodeButton"));
    connect(filters_.scan, &QToolButton::clicked, this, &PosOrdersScreen::openBarcodeDialog);
    row->addWidget(filters_.scan);

    filters_.mode = new QComboBox(bar);
    filters_.mode->setObjectName(QStringLiteral("searchModeBox"));
    for (const char* mode : OrderHistoryChoice::kSearchModes)
        filters_.mode->addItem(QString(), QString::fromLatin1(mode));
    // Connected after the items are added: the first item moves the index from -1 to 0, and the
    // handler would otherwise run applyFilter() while body_ is not built yet.
    connect(filters_.mode, &QComboBox::currentIndexChanged, this, [this] {
        filters_.search->setPlaceholderText(hintOfMode());
        applyFilter();
    });
    row->addWidget(filters_.mode);

    // Makes one day chip with its clear button and stores both through the reference parameters.
    // The click handlers capture start by value, because they run long after this function and its
    // locals are gone.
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
            choice_.setDay(start, std::nullopt);
            showDates();
            applyFilter();
        });
        row->addWidget(clear);
    };
    dateChip(true, filters_.startChip, filters_.startClear);
    dateChip(false, filters_.endChip, filters_.endClear);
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
    // The height is fixed from the bar's size hint, and the vertical scroll bar is off, so a row
    // that grows taller than this would be cut off.
    filterScroll->setFixedHeight(filterBar->sizeHint().height() + 18);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // A chip's position is its identity: the same index goes to chooseChip() and isChosenChip()
    // and picks the label and number in showCounts(). A new state has to be added in the same
    // place everywhere.
    for (std::size_t index = 0; index < OrderHistoryChoice::kStates.size(); ++index) {
        const char* state = OrderHistoryChoice::kStates[index];
        auto* chip = new QPushButton(this);
        chip->setObjectName(QStringLiteral("stateChip_") + QString::fromLatin1(state));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, index] {
            choice_.chooseChip(index);
            // Moves the highlight at once; the numbers stay those of the last load until the model
            // reports again.
            showCounts();
            applyFilter();
        });
        filters_.stateChips.push_back(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);

    filters_.category = new QComboBox(this);
    filters_.category->setObjectName(QStringLiteral("categoryBox"));
    filters_.category->setVisible(false);
    // The activated signal comes from the user's choice alone. With currentIndexChanged, the
    // refill in showCategories() after every load would start another load, without end.
    connect(filters_.category, &QComboBox::activated, this, [this](int index) {
        const QVariant id = filters_.category->itemData(index);
        // The first row, "all categories", carries no data, so its invalid id clears the category
        // filter.
        choice_.setCategory(id.isValid() ? std::optional<long long>(id.toLongLong()) : std::nullopt);
        applyFilter();
    });

    body_ = ListCard::cardPages(this, model_, delegate_, QStringLiteral("orderCards"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(8);
    column->addLayout(actions);
    column->addWidget(filterScroll);
    column->addLayout(chips);
    column->addWidget(filters_.category);
    column->addWidget(body_.pages, 1);
    showDates();
    LeadingAlignment::apply(this);
}

void PosOrdersScreen::retranslate()
{
    refresh_->setToolTip(L::in(this).refresh());
    filters_.scan->setToolTip(L::in(this).scanBarcode());
    // The texts follow the order of OrderHistoryChoice::kSearchModes, and the loop below runs over
    // the box's rows, so a sixth mode needs a sixth text here.
    const QString modeTexts[] = {L::in(this).all(), L::in(this).customer(), L::in(this).receiptNumber(),
                                 L::in(this).product(), L::in(this).barcode()};
    for (int i = 0; i < filters_.mode->count(); ++i) filters_.mode->setItemText(i, modeTexts[i]);
    filters_.search->setPlaceholderText(hintOfMode());
    body_.emptyTitle->setText(L::in(this).posOrdersEmptyTitle());
    body_.emptySubtitle->setText(L::in(this).posOrdersEmptySubtitle());
    // The delegate gets a copy of the texts in the current language, not a link to them, which is
    // why they are set again on each language change.
    delegate_->setTexts([texts = L::in(this)](qint64 count) { return texts.posOrdersItemsCount(count); },
                        L::in(this).posOrdersTotalLabel());
    showDates();
    showCounts();
    showCategories();
    // The cards are painted, not made of widgets, so they take up the new texts only when the
    // viewport repaints.
    body_.list->viewport()->update();
}

void PosOrdersScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

QString PosOrdersScreen::hintOfMode() const
{
    // Goes by the key stored with the row, not by its translated text; "all" matches none of the
    // cases and gets the general hint.
    const QString mode = filters_.mode->currentData().toString();
    if (mode == QLatin1String("customer")) return L::in(this).searchByCustomer();
    if (mode == QLatin1String("receipt")) return L::in(this).searchByReceipt();
    if (mode == QLatin1String("product")) return L::in(this).searchByProduct();
    if (mode == QLatin1String("barcode")) return L::in(this).searchByBarcode();
    return L::in(this).posOrdersSearchHint();
}

bool PosOrdersScreen::isLoading() const { return model_->isLoading(); }

bool PosOrdersScreen::showsEmptyState() const { return body_.pages->currentIndex() == orderListEmpty; }

// An index out of range gives null, since QList::value falls back to a default value.
QPushButton* PosOrdersScreen::stateChip(int index) const { return filters_.stateChips.value(index); }

QDialog* PosOrdersScreen::barcodeDialog() const
{
    // The dialog is kept after closing and reused, so its visibility, not its existence, tells
    // whether it is open.
    return barcode_.dialog && barcode_.dialog->isVisible() ? barcode_.dialog : nullptr;
}

OrderHistoryFilter PosOrdersScreen::currentFilter() const
{
    // Reads the field as it is now, including letters still waiting for the pause to end.
    return choice_.filter(filters_.search->text(), filters_.mode->currentData().toString());
}

void PosOrdersScreen::loadOrders()
{
    body_.pages->setCurrentIndex(orderListLoading);
    model_->reload(currentFilter());
}

void PosOrdersScreen::applySearch()
{
    filters_.searchPause->stop();
    // Typing a letter and deleting it again within the pause ends with the text the model already
    // has, and the list is not read again.
    if (filters_.search->text() == model_->filter().searchText) return;
    applyFilter();
}

void PosOrdersScreen::applyFilter()
{
    // The filter composed below already contains the typed text, so a search still waiting would
    // have nothing to add.
    filters_.searchPause->stop();
    body_.pages->setCurrentIndex(orderListLoading);
    model_->setFilter(currentFilter());
}

void PosOrdersScreen::showBody()
{
    // Another read may have started by the time a result is handled; the loading page then stays
    // until that one ends.
    if (model_->isLoading()) return;
    if (!model_->hasStoredOrders()) {
        body_.pages->setCurrentIndex(orderListEmpty);
        return;
    }
    // Orders that the filters leave out: an empty list, without a message.
    body_.pages->setCurrentIndex(orderListCards);
}

void PosOrdersScreen::showCounts()
{
    const OrderHistory::StateCounts& counts = model_->stateCounts();
    const QString labels[] = {L::in(this).all(), L::in(this).posOrdersFilterDraft(), L::in(this).posOrdersFilterPaid(),
                              L::in(this).posOrdersFilterDone()};
    const std::size_t numbers[] = {counts.all, counts.draft, counts.paid, counts.done};
    // Both arrays hold four entries, one for each chip. With 3 paid orders the chip at index 2
    // shows its label followed by " (3)".
    for (int i = 0; i < filters_.stateChips.size(); ++i) {
        QPushButton* chip = filters_.stateChips[i];
        chip->setText(labels[i] + QStringLiteral(" (") + QString::number(numbers[i]) + QLatin1Char(')'));
        const bool selected = choice_.isChosenChip(static_cast<std::size_t>(i));
        // The properties are set both ways on each chip, so that the one chosen before loses its
        // fill and gets its outline back.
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
    // Refilled from scratch, which resets the current row; categoryRow() then finds the row of the
    // chosen category in the new list.
    filters_.category->clear();
    filters_.category->addItem(L::in(this).posOrdersAllCategories());
    filters_.category->setPlaceholderText(L::in(this).posOrdersFilterByCategoryHint());
    for (const OrderHistory::Category& c : categories) filters_.category->addItem(c.name, c.id);
    filters_.category->setCurrentIndex(choice_.categoryRow(categories));
    filters_.category->setVisible(!categories.empty());
}

// A chip shows its day or, without one, its name; the clear button is there only while a day is
// set.
void PosOrdersScreen::showDates()
{
    const std::optional<QDate>& start = choice_.day(true);
    const std::optional<QDate>& end = choice_.day(false);
    filters_.startChip->setText(start ? chipDay(*start) : L::in(this).startDate());
    filters_.endChip->setText(end ? chipDay(*end) : L::in(this).endDate());
    filters_.startClear->setVisible(start.has_value());
    filters_.endClear->setVisible(end.has_value());
}

// Without a day chosen so far the picker opens on today, which is also the last day offered, so no
// future day can be picked. The filter changes on picked alone; leaving the picker keeps the old
// day.
void PosOrdersScreen::pickDate(bool start)
{
    const QDate today = Clock::now().date();
    const std::optional<QDate>& chosen = choice_.day(start);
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
        choice_.setDay(start, day);
        showDates();
        applyFilter();
    });
    // A QPointer, so dateDialog() gives null again once the picker is deleted.
    dateDialog_ = dialog;
}

void PosOrdersScreen::openBarcodeDialog()
{
    // Widgets and connections are made once; repeating the connections on each opening would run
    // the search several times for one code. The texts are set below on every opening and so
    // follow the language.
    if (!barcode_.dialog) {
        barcode_.dialog = new QDialog(this);
        barcode_.dialog->setObjectName(QStringLiteral("barcodeDialog"));
        UsersLook::followTheme(barcode_.dialog, QStringLiteral("barcodeDialog"), UsersLook::Surface::dialog);
        barcode_.field = new QLineEdit(barcode_.dialog);
        barcode_.field->setObjectName(QStringLiteral("barcodeField"));
        barcode_.field->setMinimumWidth(300);
        barcode_.cancel = new QPushButton(barcode_.dialog);
        barcode_.cancel->setObjectName(QStringLiteral("barcodeCancelButton"));
        barcode_.search = new QPushButton(barcode_.dialog);
        barcode_.search->setObjectName(QStringLiteral("barcodeSearchButton"));
        barcode_.search->setDefault(true);
        UsersLook::fill(barcode_.search, UsersLook::Tone::green);
        connect(barcode_.cancel, &QPushButton::clicked, barcode_.dialog, &QDialog::reject);
        connect(barcode_.search, &QPushButton::clicked, barcode_.dialog, &QDialog::accept);
        // A keyboard-wedge scanner ends its code with Enter.
        connect(barcode_.field, &QLineEdit::returnPressed, barcode_.dialog, &QDialog::accept);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(barcode_.cancel);
        buttons->addWidget(barcode_.search);
        auto* column = new QVBoxLayout(barcode_.dialog);
        column->addWidget(barcode_.field);
        column->addLayout(buttons);
        connect(barcode_.dialog, &QDialog::accepted, this, [this] {
            const QString code = barcode_.field->text();
            if (code.isEmpty()) return;
            // Emptied for the next scan, since the dialog and its field are reused. Accepting an
            // empty field leaves the filters as they were.
            barcode_.field->clear();
            // Both widgets are silenced while they are set, so that the pause timer does not start
            // and the mode handler does not run: one scan causes one read through applyFilter().
            // The hint has to be set by hand, as that handler usually does it.
            const QSignalBlocker quiet(filters_.search);
            filters_.search->setText(code);
            const QSignalBlocker quietMode(filters_.mode);
            filters_.mode->setCurrentIndex(filters_.mode->findData(QStringLiteral("barcode")));
            filters_.search->setPlaceholderText(hintOfMode());
            applyFilter();
        });
    }
    barcode_.dialog->setWindowTitle(L::in(this).scanBarcode());
    barcode_.field->setPlaceholderText(L::in(this).enterBarcode());
    barcode_.cancel->setText(L::in(this).cancel());
    barcode_.search->setText(L::in(this).search());
    barcode_.dialog->open();
    barcode_.field->setFocus();
}

void PosOrdersScreen::viewOrderDetails(const PosOrder& order)
{
    Navigator* navigator = Navigator::of(this);
    // Checked before the details are created, so without a page stack nothing is left over.
    if (!navigator) return;
    auto* details = new OrderDetailsScreen(order, services_);
    auto* page =
        new OdooScaffold([](const QObject* context) { return L::in(context).orderDetailsTitle(); },
                         OdooScaffold::applicationOf(this, QStringLiteral("pos_app")), details, services_.frame);
    // The details may have changed the order, so the list is read again when their page is
    // destroyed. With this screen as the receiver, nothing is called if it goes first.
    connect(page, &QObject::destroyed, this, &PosOrdersScreen::loadOrders);
    navigator->push(page);
}
