/*
 * Shows four stock figures, a table of stock alerts and two ranked lists, of sold and of purchased
 * products, and opens a vendor bill for an alert. reload starts four background reads; each turns
 * its section to a busy ring, keeps its result in a member and has a show method draw it.
 * retranslate calls the same show methods, so these work from the kept results alone, even before
 * the first read ends. Sections are stacks whose pages are picked by fixed index, and running_
 * counts the reads so that loaded is emitted when the last one ends.
 */
#include "ui/inventory/inventory_dashboard_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_screens.h"
#include "ui/inventory/inventory_report_look.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;
using Alert = InventoryDashboardState::Alert;

// The alerts table's columns.
enum AlertColumn { kAlertProduct, kAlertCode, kAlertCurrent, kAlertMin, kAlertMax, kAlertStatus, kAlertAction };

// Fixed notation with one digit after the point, so 3 gives "3.0" and 12.34 gives "12.3".
QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

// The busy page of a section. Callers add it to their stack first, because load shows it by index
// 0.
QWidget* sectionLoading(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 16, 0, 16);
    column->addWidget(new BusyRing(InventoryReportLook::kBlue, 28, page), 0, Qt::AlignCenter);
    return page;
}

// Decides whether alerts offer a purchase order at all: showAlerts hides the action column and
// makes no buttons when no vendor bill form is registered.
bool billFormRegistered() { return ProductScreens::registered(QString::fromLatin1(ProductScreens::kVendorBill)); }

}  // namespace

// The order matters: retranslate writes to widgets that build creates, and reload switches the
// pages of stacks that must already exist.
InventoryDashboardScreen::InventoryDashboardScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(services)
{
    CatalogLook::followTheme(this, QStringLiteral("InventoryDashboardScreen"));
    build();
    retranslate();
    reload();
}

InventoryDashboardScreen::~InventoryDashboardScreen()
{
    // The background work holds a plain pointer to the state, so each read still listed in reads_
    // has to end before the screen goes. This blocks the calling thread for that long.
    for (QFuture<void>& read : reads_) read.waitForFinished();
}

void InventoryDashboardScreen::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setProperty("plain", true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("dashboardPage"));
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(16);

    rows->addWidget(buildFigures(page));

    auto* middle = new QHBoxLayout;
    middle->setSpacing(16);
    alertSection_ =
        buildSection(page, QStringLiteral("stockAlerts"), QStringLiteral("warning"), InventoryReportLook::kRed);
    refresh_ = new QToolButton(alertSection_.card);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, InventoryReportLook::kGrey));
    // A click during a running reload does nothing, as reload returns early while running_ is
    // above zero.
    connect(refresh_, &QToolButton::clicked, this, &InventoryDashboardScreen::reload);
    // Relies on buildSection adding the header row to the card's column first: item 0 must be that
    // QHBoxLayout, or the cast gives null. The button lands after the stretched title, at the
    // trailing end.
    qobject_cast<QHBoxLayout*>(alertSection_.card->layout()->itemAt(0)->layout())->addWidget(refresh_);

    // The 7 columns match the values of AlertColumn; a new column needs a change here, in the enum
    // and in the header labels of retranslate.
    alertTable_ = new QTableWidget(0, 7, alertSection_.card);
    alertTable_->setObjectName(QStringLiteral("alertsTable"));
    alertTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    alertTable_->setSelectionMode(QAbstractItemView::NoSelection);
    alertTable_->setFocusPolicy(Qt::NoFocus);
    alertTable_->verticalHeader()->hide();
    alertTable_->setShowGrid(false);
    alertTable_->setFrameShape(QFrame::NoFrame);
    // The table never scrolls vertically by itself: showAlerts fixes its height to fit all its
    // rows, and the surrounding scroll area moves the whole page.
    alertTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    alertTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    alertTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise overwrite it. The product column
    // takes the width the others leave.
    alertTable_->horizontalHeader()->setSectionResizeMode(kAlertProduct, QHeaderView::Stretch);
    QFont head = alertTable_->horizontalHeader()->font();
    head.setBold(true);
    alertTable_->horizontalHeader()->setFont(head);
    alertSection_.rows->addWidget(alertTable_);
    // The stretch factors share the row's width 7 to 3 between the alerts and the top selling
    // list.
    middle->addWidget(alertSection_.card, 7);

    sellingSection_ =
        buildSection(page, QStringLiteral("topSelling"), QStringLiteral("trending_up"), InventoryReportLook::kGreen);
    middle->addWidget(sellingSection_.card, 3);
    rows->addLayout(middle);

    purchasedSection_ =
        buildSection(page, QStringLiteral("topPurchased"), QStringLiteral("shopping_bag"), InventoryReportLook::kBlue);
    rows->addWidget(purchasedSection_.card);
    rows->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll);
}

// This stack has just two pages, 0 for the busy ring and 1 for the cards. There is no empty page,
// so showFigures, unlike the other show methods, leaves the index alone.
QWidget* InventoryDashboardScreen::buildFigures(QWidget* parent)
{
    figurePages_ = new QStackedWidget(parent);
    figurePages_->addWidget(sectionLoading(figurePages_));
    auto* row = new QWidget(figurePages_);
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    // The names are keys as well as object name prefixes: retranslate, showFigures and figureValue
    // find a card by them. A name changed here alone leaves its card without title and value.
    const struct {
        const char* name;
        const char* icon;
        QColor color;
    } shown[] = {{"totalProducts", "inventory_2", InventoryReportLook::kBlue},
                 {"stockValue", "payments", InventoryReportLook::kGreen},
                 {"lowStock", "trending_down", InventoryReportLook::kOrange},
                 {"outOfStock", "remove_shopping_cart", InventoryReportLook::kRed}};
    for (const auto& s : shown) {
        const QString name = QString::fromLatin1(s.name);
        QFrame* card = InventoryReportLook::card(row, name + QStringLiteral("Card"));
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(16, 14, 16, 14);
        inside->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(MaterialIcons::label(card, QString::fromLatin1(s.icon), 28, s.color));
        FigureCard figure{name, s.color, InventoryReportLook::label(card, name + QStringLiteral("Title")),
                          InventoryReportLook::label(card, name + QStringLiteral("Value"), 22, true)};
        figure.title->setProperty("role", QStringLiteral("secondary"));
        figure.title->setWordWrap(true);
        top->addWidget(figure.title, 1);
        inside->addLayout(top);
        InventoryReportLook::paintText(figure.value, s.color);
        inside->addWidget(figure.value);
        cards->addWidget(card, 1);
        figureCards_ << figure;
    }
    figurePages_->addWidget(row);
    return figurePages_;
}

// Builds the frame shared by the alerts and both top lists: a header row, then a stack with the
// busy page at 0, the content at 1 and the empty text at 2. load, showAlerts and showTop use these
// numbers directly, so the order in which the pages are added must stay. The caller fills rows and
// sets the texts later.
InventoryDashboardScreen::Section InventoryDashboardScreen::buildSection(QWidget* parent, const QString& name,
                                                                         const QString& icon, const QColor& color)
{
    Section section;
    section.card = InventoryReportLook::card(parent, name + QStringLiteral("Card"));
    auto* column = new QVBoxLayout(section.card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(MaterialIcons::label(section.card, icon, 24, color));
    section.title = InventoryReportLook::label(section.card, name + QStringLiteral("Title"), 16, true);
    section.title->setWordWrap(true);
    header->addWidget(section.title, 1);
    column->addLayout(header);

    section.pages = new QStackedWidget(section.card);
    section.pages->addWidget(sectionLoading(section.pages));
    auto* content = new QWidget(section.pages);
    section.rows = new QVBoxLayout(content);
    section.rows->setContentsMargins(0, 0, 0, 0);
    section.rows->setSpacing(0);
    section.pages->addWidget(content);
    auto* empty = new QWidget(section.pages);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 16, 0, 16);
    // Here an empty list is good news, no product needing a purchase, so this section alone gets a
    // check mark above its text.
    if (name == QLatin1String("stockAlerts")) {
        emptyColumn->addWidget(
            MaterialIcons::label(empty, QStringLiteral("check_circle"), 56, InventoryReportLook::kGreen), 0,
            Qt::AlignCenter);
    }
    section.emptyText = InventoryReportLook::label(empty, name + QStringLiteral("Empty"));
    section.emptyText->setProperty("role", QStringLiteral("secondary"));
    section.emptyText->setAlignment(Qt::AlignCenter);
    section.emptyText->setWordWrap(true);
    emptyColumn->addWidget(section.emptyText);
    section.pages->addWidget(empty);
    column->addWidget(section.pages);
    return section;
}

// Sets the fixed texts, then redraws from the kept results, since status labels, buttons and unit
// counts hold translated words too. Nothing is read again. In the constructor it runs while the
// stacks are still on page 0, which the show methods leave in place.
void InventoryDashboardScreen::retranslate()
{
    for (FigureCard& figure : figureCards_) {
        if (figure.name == QLatin1String("totalProducts")) figure.title->setText(L::in(this).totalProducts());
        if (figure.name == QLatin1String("stockValue")) figure.title->setText(L::in(this).stockValue());
        if (figure.name == QLatin1String("lowStock")) figure.title->setText(L::in(this).dashboardLowStock());
        if (figure.name == QLatin1String("outOfStock")) figure.title->setText(L::in(this).outOfStock());
    }
    alertSection_.title->setText(L::in(this).stockAlertsNeedToPurchase());
    alertSection_.emptyText->setText(L::in(this).allProductsWellStocked());
    refresh_->setToolTip(L::in(this).refresh());
    // The labels are assigned by position and so must follow the order of AlertColumn.
    alertTable_->setHorizontalHeaderLabels({L::in(this).product(), L::in(this).code(),
                                            L::in(this).dashboardCurrentQty(), L::in(this).dashboardMinQty(),
                                            L::in(this).dashboardMaxQty(), L::in(this).status(), L::in(this).action()});
    sellingSection_.title->setText(L::in(this).topSellingProducts());
    sellingSection_.emptyText->setText(AppLocalizations::in(this).noSalesDataAvailable());
    purchasedSection_.title->setText(L::in(this).topPurchasedProducts());
    purchasedSection_.emptyText->setText(AppLocalizations::in(this).noPurchaseDataAvailable());
    showFigures();
    showAlerts();
    showTop(sellingSection_, sellingRows_, selling_, true);
    showTop(purchasedSection_, purchasedRows_, purchased_, false);
}

// A language change redraws the texts, while a change of direction needs only the alignment
// applied again. The event goes on to QWidget in either case.
void InventoryDashboardScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}

QString InventoryDashboardScreen::statusText(const Alert& alert) const
{
    return alert.outOfStock() ? L::in(this).outOfStock() : L::in(this).dashboardBelowMin();
}

// Takes the plain key, such as "stockValue", not the label's object name "stockValueValue". An
// unknown key gives null.
QLabel* InventoryDashboardScreen::figureValue(const QString& name) const
{
    for (const FigureCard& figure : figureCards_)
        if (figure.name == name) return figure.value;
    return nullptr;
}

// Null for a row out of range, and also for a valid row without a button, as when no bill form is
// registered.
QPushButton* InventoryDashboardScreen::createButton(int row) const
{
    if (row < 0 || row >= alertTable_->rowCount()) return nullptr;
    return qobject_cast<QPushButton*>(alertTable_->cellWidget(row, kAlertAction));
}

// Runs one read for one stack of pages: read works on the state in the background, then show gets
// the value, or the failure is logged and the former page comes back. Both outcomes call endRead
// once, which balances the increment of running_; a path without it would block reload for good.
template <typename T>
void InventoryDashboardScreen::load(std::function<T(InventoryDashboardState&)> read, std::function<void(T)> show,
                                    QStackedWidget* pages)
{
    ++running_;
    // Has to be taken before the switch to the busy page, as a failed read returns to it.
    const int before = pages->currentIndex();
    pages->setCurrentIndex(0);
    // Drops the futures that are done, so that the list doesn't grow with each refresh. Those
    // still running stay for the destructor to wait on.
    std::erase_if(reads_, [](const QFuture<void>& r) { return r.isFinished(); });
    reads_.push_back(AsyncRun::run(
        this, [state = &services_.state, read = std::move(read)] { return read(*state); },
        [this, pages, show = std::move(show)](T value) {
            // Must come before show: showAlerts and showTop don't leave page 0 by themselves, but
            // from page 1 they move on to 2 when the list is empty.
            pages->setCurrentIndex(1);
            show(std::move(value));
            endRead();
        },
        [this, pages, before](const QString& message) {
            Log::fail(QStringLiteral("Error loading dashboard data: ") + message);
            // The section keeps what it showed.
            pages->setCurrentIndex(before == 0 ? 1 : before);
            endRead();
        }));
}

// Called after the result is shown, so whoever receives loaded finds the widgets filled. Failed
// reads count as ended too, so loaded doesn't mean that all four succeeded.
void InventoryDashboardScreen::endRead()
{
    if (--running_ == 0) Q_EMIT loaded();
}

void InventoryDashboardScreen::reload()
{
    // Reloads don't overlap: one asked for while any of the four reads is running is dropped, not
    // queued. Preparing a bill isn't counted in running_ and so doesn't hold a reload back.
    if (running_ > 0) return;
    try {
        // Done before the reads start, because showFigures and showTop format amounts with it. A
        // failure is only logged, and the four reads go ahead.
        services_.currency.load();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading currency format: ") + PosError::messageOf(e));
    }
    load<InventoryDashboardState::KeyFigures>([](InventoryDashboardState& s) { return s.keyFigures(); },
                                              [this](InventoryDashboardState::KeyFigures figures) {
                                                  figures_ = figures;
                                                  showFigures();
                                              },
                                              figurePages_);
    load<std::vector<Alert>>([](InventoryDashboardState& s) { return s.stockAlerts(); },
                             [this](std::vector<Alert> alerts) {
                                 alerts_ = std::move(alerts);
                                 showAlerts();
                             },
                             alertSection_.pages);
    load<std::vector<InventoryDashboardState::TopEntry>>(
        [](InventoryDashboardState& s) { return s.topSelling(); },
        [this](std::vector<InventoryDashboardState::TopEntry> entries) {
            selling_ = std::move(entries);
            showTop(sellingSection_, sellingRows_, selling_, true);
        },
        sellingSection_.pages);
    load<std::vector<InventoryDashboardState::TopEntry>>(
        [](InventoryDashboardState& s) { return s.topPurchased(); },
        [this](std::vector<InventoryDashboardState::TopEntry> entries) {
            purchased_ = std::move(entries);
            showTop(purchasedSection_, purchasedRows_, purchased_, false);
        },
        purchasedSection_.pages);
}

// Writes the kept figures into the cards by name. The stock value goes through the currency
// format, the other three are plain counts.
void InventoryDashboardScreen::showFigures()
{
    for (FigureCard& figure : figureCards_) {
        QString text;
        if (figure.name == QLatin1String("totalProducts")) text = QString::number(figures_.totalProducts);
        if (figure.name == QLatin1String("stockValue")) text = services_.currency.format(figures_.stockValue);
        if (figure.name == QLatin1String("lowStock")) text = QString::number(figures_.lowStock);
        if (figure.name == QLatin1String("outOfStock")) text = QString::number(figures_.outOfStock);
        figure.value->setText(BidiText::leftToRightIn(this, text));
    }
    LeadingAlignment::apply(this);
}

void InventoryDashboardScreen::showAlerts()
{
    // Content or its empty text, unless the section is still being read.
    if (alertSection_.pages->currentIndex() != 0) alertSection_.pages->setCurrentIndex(alerts_.empty() ? 2 : 1);
    // Asked again on each fill, so a form registered after the screen was built is offered from
    // the next reload or language change on.
    const bool offered = billFormRegistered();
    alertTable_->setColumnHidden(kAlertAction, !offered);
    // Rows beyond the new count go with their items and widgets. Rows that stay are overwritten
    // below, where setItem and setCellWidget replace what the cell held.
    alertTable_->setRowCount(static_cast<int>(alerts_.size()));
    const auto cell = [this](int row, int column, const QString& text, const QColor& color = QColor(),
                             bool bold = false) {
        auto* item = new QTableWidgetItem(text);
        if (color.isValid()) item->setForeground(color);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        alertTable_->setItem(row, column, item);
    };
    for (int row = 0; row < static_cast<int>(alerts_.size()); ++row) {
        const Alert& alert = alerts_[static_cast<std::size_t>(row)];
        const QColor tone = alert.outOfStock() ? InventoryReportLook::kRed : InventoryReportLook::kOrange;
        const QString name = alert.name;
        // Cuts the name to 200 pixels, so that a long one can't widen the table; the tooltip
        // carries it in full.
        cell(row, kAlertProduct, QFontMetrics(alertTable_->font()).elidedText(name, Qt::ElideRight, 200));
        alertTable_->item(row, kAlertProduct)->setToolTip(name);
        cell(row, kAlertCode, alert.code);
        cell(row, kAlertCurrent, BidiText::leftToRightIn(this, oneDecimal(alert.currentQty)), tone, true);
        cell(row, kAlertMin, BidiText::leftToRightIn(this, oneDecimal(alert.minQty)));
        cell(row, kAlertMax, BidiText::leftToRightIn(this, oneDecimal(alert.maxQty)));
        QLabel* status = InventoryReportLook::label(alertTable_, QStringLiteral("alertStatus"), 12, true);
        status->setText(statusText(alert));
        status->setAlignment(Qt::AlignCenter);
        QColor tint = tone;
        tint.setAlphaF(0.16);
        // The background is written with HexArgb because the plain colour name would drop the
        // alpha and paint the tint solid.
        status->setStyleSheet(QStringLiteral("QLabel#alertStatus { color: %1; background: %2; border-radius: 8px;"
                                             " padding: 2px 8px; margin: 4px; }")
                                  .arg(InventoryReportLook::readable(tone).name(), tint.name(QColor::HexArgb)));
        alertTable_->setCellWidget(row, kAlertStatus, status);
        if (offered) {
            auto* button = new QPushButton(MaterialIcons::icon(QStringLiteral("shopping_cart"), 16, Qt::white),
                                           AppLocalizations::in(this).dashboardCreatePO(), alertTable_);
            button->setObjectName(QStringLiteral("createPoButton"));
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                 " border-radius: 6px; padding: 4px 10px; margin: 3px; }")
                                      .arg(InventoryReportLook::kBlue.name()));
            // The alert is captured by value: a reload replaces alerts_, and a reference into it
            // would dangle by the time of the click.
            connect(button, &QPushButton::clicked, this, [this, alert] { createPurchaseOrder(alert); });
            alertTable_->setCellWidget(row, kAlertAction, button);
        } else {
            // A row kept from an earlier fill may still hold a button from when the form was
            // offered.
            alertTable_->removeCellWidget(row, kAlertAction);
        }
    }
    // Row heights must be settled before they are added up. With a header of 30, three rows of 40
    // and a scroll bar of 14, the table gets 30 + 4 + 120 + 14 = 168 pixels. The scroll bar's room
    // is always kept, so that it can't cover the last row when it appears.
    alertTable_->resizeRowsToContents();
    int height = alertTable_->horizontalHeader()->height() + 4;
    for (int row = 0; row < alertTable_->rowCount(); ++row) height += alertTable_->rowHeight(row);
    alertTable_->setFixedHeight(height + alertTable_->horizontalScrollBar()->sizeHint().height());
}

// Redraws one ranked list from scratch. The caller passes a section with its own row list and
// entries; selling only chooses the colour and between "sold" and "purchased" wording. The entries
// are ranked in the order given, without sorting.
void InventoryDashboardScreen::showTop(Section& section, QList<QFrame*>& rows,
                                       const std::vector<InventoryDashboardState::TopEntry>& entries, bool selling)
{
    if (section.pages->currentIndex() != 0) section.pages->setCurrentIndex(entries.empty() ? 2 : 1);
    // The old frames are deleted once control is back in the event loop and leave the layout then;
    // clearing the list at once keeps them from being deleted twice by a later call.
    for (QFrame* row : rows) row->deleteLater();
    rows.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const InventoryDashboardState::TopEntry& entry = entries[i];
        auto* row = new QFrame(section.rows->parentWidget());
        row->setObjectName(QStringLiteral("topRow"));
        // A separator goes under each row but the last: with three entries, the first two get one.
        if (i + 1 < entries.size())
            row->setStyleSheet(QStringLiteral("QFrame#topRow { border-bottom: 1px solid %1; }")
                                   .arg(InventoryReportLook::kGrey.lighter(130).name()));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(10);
        QLabel* rank = InventoryReportLook::label(row, QStringLiteral("topRank"), 12, true);
        rank->setText(QString::number(i + 1));
        rank->setAlignment(Qt::AlignCenter);
        // A square of 26 with the corner radius of 13 set below makes a circle.
        rank->setFixedSize(26, 26);
        const QColor tone = selling ? InventoryReportLook::kGreen : InventoryReportLook::kBlue;
        QColor tint = tone;
        tint.setAlphaF(0.16);
        rank->setStyleSheet(QStringLiteral("QLabel#topRank { color: %1; background: %2; border-radius: 13px; }")
                                .arg(tone.name(), tint.name(QColor::HexArgb)));
        line->addWidget(rank);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        QLabel* name = InventoryReportLook::label(row, QStringLiteral("topName"), 0, true);
        name->setText(entry.name);
        name->setMinimumWidth(40);
        // The layout ignores the name's own width, so a long name is clipped instead of pushing
        // the amount out of the card; 40 pixels always remain.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(name);
        // Cuts the fraction off instead of rounding, so 7.9 is shown as 7 units and 0.5 as 0.
        const qint64 units = static_cast<qint64>(std::trunc(entry.qty));
        QLabel* count = InventoryReportLook::label(row, QStringLiteral("topUnits"), 12);
        count->setProperty("role", QStringLiteral("secondary"));
        count->setText(selling ? L::in(this).soldUnits(units) : L::in(this).purchasedUnits(units));
        texts->addWidget(count);
        line->addLayout(texts, 1);
        QLabel* amount = InventoryReportLook::label(row, QStringLiteral("topAmount"), 0, true);
        amount->setText(BidiText::leftToRightIn(this, services_.currency.format(entry.amount)));
        line->addWidget(amount);
        section.rows->addWidget(row);
        rows << row;
    }
    LeadingAlignment::apply(this);
}

// Prepares a bill for the quantity an alert lacks and opens the form on it. Each outcome, nothing
// needed, failure or form opened, emits purchaseOrderHandled once, so a new early return has to
// emit it as well.
void InventoryDashboardScreen::createPurchaseOrder(const Alert& alert)
{
    const double needed = InventoryDashboardState::quantityNeeded(alert);
    Log::info(QStringLiteral("🛒 Create PO for %1: %2 needed").arg(alert.name).arg(needed));
    if (needed <= 0) {
        SnackBar::showColored(this, AppLocalizations::in(this).noQuantityNeededFor(alert.name),
                              InventoryReportLook::kOrange);
        Q_EMIT purchaseOrderHandled();
        return;
    }
    // Shared by a failed preparation and by a form that can't be opened. It emits the signal
    // itself, so callers just return after it.
    const auto failed = [this](const QString& message) {
        const QString text = AppLocalizations::in(this).errorCreatingPurchaseOrder(message);
        Log::fail(text);
        SnackBar::showColored(this, text, InventoryReportLook::kRed, 5000);
        Q_EMIT purchaseOrderHandled();
    };
    // Kept in reads_ so that the destructor waits for it, but without touching running_: no
    // section shows a busy page, and loaded isn't emitted for it.
    reads_.push_back(AsyncRun::run(
        this, [state = &services_.state, alert] { return state->prepareBill(alert); },
        [this, failed](InventoryDashboardState::BillDraft draft) {
            const ProductScreens::Builder builder =
                ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kVendorBill));
            Navigator* navigator = Navigator::of(this);
            // Both are checked before the form is built, so no form is created without a navigator
            // to show it.
            if (!builder || !navigator) {
                failed(AppLocalizations::in(this).vendorBillFormNotAvailable());
                return;
            }
            ProductScreens::Request request;
            // The draft may come without a bill; the form then starts from the line alone, as the
            // log text below tells apart.
            request.draftBill = draft.bill;
            request.initialLine = draft.line;
            QWidget* form = builder(request);
            if (!form) {
                failed(AppLocalizations::in(this).vendorBillFormNotAvailable());
                return;
            }
            Log::info(draft.bill ? QStringLiteral("🛒 Opening the bill form with a draft bill")
                                 : QStringLiteral("🛒 Opening the bill form with its line"));
            auto* page = new OdooScaffold([](const QObject* at) { return L::in(at).menuPurchaseOrders(); },
                                          OdooScaffold::applicationOf(this, QStringLiteral("inventory_app")), form,
                                          services_.frame);
            // However the page closes, the dashboard reads again while it is shown.
            connect(page, &QObject::destroyed, this, &InventoryDashboardScreen::reload);
            // The destroyed signal is connected before the push, so no closing can be missed. Qt
            // drops that connection if the dashboard is destroyed first.
            navigator->push(page);
            Q_EMIT purchaseOrderHandled();
        },
        failed));
}
