/*
 * Lets the user browse stock moves, narrowed by type and search text, under a card of overall
 * totals. Moves and totals are two independent reads: refresh() asks for both, while a chip or the
 * search goes to the model alone. The model's loaded and failed signals lead to showBody(), which
 * picks the loading page, the empty state or the list; the totals arrive in stats_ and are drawn
 * by showStatistics(). The constructor must run build() before retranslate(), which writes into
 * the widgets, and connects the model's signals before the first refresh().
 */
#include "ui/inventory/product_move_history_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/inventory/inventory_report_look.h"
#include "ui/inventory/move_card_delegate.h"
#include "ui/inventory/move_history_model.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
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
using namespace LayoutBuilder;

// The chip's label of each type, in chipTypes()' order.
QString chipLabel(const QObject* at, int index)
{
    // Works by position: index 3 gives the adjustment label because "adjustment" is the fourth
    // entry of chipTypes(). The default also takes index 4, so a type appended there needs its own
    // case here or it would read as manufacturing.
    switch (index) {
        case 0:
            return L::in(at).all();
        case 1:
            return L::in(at).vendorBill();
        case 2:
            return L::in(at).posSale();
        case 3:
            return L::in(at).adjustment();
        default:
            return L::in(at).manufacturing();
    }
}

// A factor below 100 makes lighter() darken, so the checked chip is a deep blue in the dark theme
// and a pale one in the light theme, with the text going the opposite way to keep the contrast.
// The divider is written as HexArgb because plain name() would drop its alpha.
QString chipSheet(ThemeMode mode)
{
    const OdooTheme::Colors& theme = OdooTheme::of(mode);
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 16px;"
               " padding: 6px 14px; }"
               "QPushButton:checked { background: %4; color: %5; border-color: %5; }")
        .arg(theme.chip.name(), theme.chipLabel.name(), theme.divider.name(QColor::HexArgb),
             InventoryReportLook::kBlue.lighter(theme.dark ? 60 : 190).name(),
             theme.dark ? QStringLiteral("#BBDEFB") : InventoryReportLook::kBlue.darker(130).name());
}

}  // namespace

const QStringList& ProductMoveHistoryScreen::chipTypes()
{
    // Built once and kept, so the returned reference stays valid. The order is a contract:
    // chipLabel(), chip() and the button group all match a type to its chip by index.
    static const QStringList types{QStringLiteral("all"), QStringLiteral("purchase"), QStringLiteral("sale"),
                                   QStringLiteral("adjustment"), QStringLiteral("manufacturing")};
    return types;
}

ProductMoveHistoryScreen::ProductMoveHistoryScreen(ProductMoveService& moves, QWidget* parent)
    : QWidget(parent),
      moves_(moves),
      model_(new MoveHistoryModel(moves, this)),
      delegate_(new MoveCardDelegate(this))
{
    CatalogLook::followTheme(this, QStringLiteral("ProductMoveHistoryScreen"));
    build();
    retranslate();
    connect(model_, &MoveHistoryModel::loaded, this, [this] {
        showBody();
        Q_EMIT movesLoaded();
    });
    connect(model_, &MoveHistoryModel::failed, this, [this](const QString& message) {
        // With no rows and no read running, this leaves the empty state behind the error message
        // instead of the loading page.
        showBody();
        Log::fail(QStringLiteral("Error loading move history: ") + message);
        SnackBar::showColored(this, AppLocalizations::in(this).errorLoadingMoveHistory(message),
                              InventoryReportLook::kRed, 5000);
        Q_EMIT movesLoaded();
    });
    refresh();
}

// The job holds a bare pointer to the service, so it has to end before the service may go. The
// wait blocks the UI thread; with no read started the future is empty and it returns at once. One
// future is enough because loadStatistics() replaces it only after the previous read has reported
// back.
ProductMoveHistoryScreen::~ProductMoveHistoryScreen() { statsRead_.waitForFinished(); }

void ProductMoveHistoryScreen::build()
{
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, InventoryReportLook::kGrey));
    refresh_->setIconSize(QSize(22, 22));
    connect(refresh_, &QToolButton::clicked, this, &ProductMoveHistoryScreen::refresh);
    QWidget* statistics = buildStatistics(this);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("moveSearchField"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, InventoryReportLook::kGrey),
                       QLineEdit::LeadingPosition);
    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    searchPause_->setInterval(kSearchPauseMs);
    connect(searchPause_, &QTimer::timeout, this, &ProductMoveHistoryScreen::applySearch);
    // Starting a running timer begins its interval again, so only a pause applies the search:
    // typing "abc" with 100 ms between the keys gives one search, 250 ms after the "c".
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The clear button applies at once.
        if (text.isEmpty())
            applySearch();
        else
            searchPause_->start();
    });
    // buildChips() and buildPages() run while the column is put together and set chips_,
    // emptyText_ and list_, which retranslate() uses without checking for null.
    Column{
        Row{Stretch{}, refresh_}, statistics, search_, buildChips(), Stretched{buildPages(), 1},
    }
        .margins(16, 8, 16, 8)
        .spacing(10)
        .attachTo(this);
}

QWidget* ProductMoveHistoryScreen::buildChips()
{
    auto* chipScroll = new QScrollArea(this);
    chipScroll->setObjectName(QStringLiteral("moveTypeChips"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setProperty("plain", true);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(46);
    auto* chipHost = new QWidget(chipScroll);
    chipHost->setObjectName(QStringLiteral("moveTypeChipHost"));
    QBoxLayout* chipRow = Row{}.margins(0, 2, 0, 2).spacing(8).attachTo(chipHost);
    chips_ = new QButtonGroup(this);
    // In an exclusive group a click on the checked chip does not release it. The click is still
    // signalled, but MoveHistoryModel::setType() ignores a type that is already set.
    chips_->setExclusive(true);
    for (const QString& type : chipTypes()) {
        auto* chip = new QPushButton(chipHost);
        chip->setObjectName(QStringLiteral("chip_") + type);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // Must agree with the type the model starts with, which is "all" as well; otherwise the
        // checked chip and the rows would differ until the first click.
        chip->setChecked(type == QLatin1String("all"));
        // buttons() gives the chips back in the order they were added, which is what lets chip()
        // and retranslate() find them by index.
        chips_->addButton(chip);
        chipRow->addWidget(chip);
        // Listens to clicked and not to toggled, because selectType() itself checks the chip and a
        // toggled signal would call it again.
        connect(chip, &QPushButton::clicked, this, [this, type] { selectType(type); });
    }
    chipRow->addStretch(1);
    chipScroll->setWidget(chipHost);
    const auto paintChips = [chipHost](ThemeMode mode) { chipHost->setStyleSheet(chipSheet(mode)); };
    paintChips(ThemeNotifier::instance().mode());
    // chipHost is the connection's context, so the connection ends with it and the pointer
    // captured by paintChips is not used after the widget is gone.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, chipHost, paintChips);
    return chipScroll;
}

QWidget* ProductMoveHistoryScreen::buildPages()
{
    // The order of the addWidget() calls sets the page numbers that showBody() and
    // showsEmptyState() use: 0 for loading, 1 for the empty state, 2 for the list.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(InventoryReportLook::kBlue, pages_));
    auto* empty = new QWidget(pages_);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* icon = MaterialIcons::label(empty, QStringLiteral("history"), 64, InventoryReportLook::kGrey);
    emptyText_ = InventoryReportLook::label(empty, QStringLiteral("emptyText"), 16);
    emptyText_->setProperty("role", QStringLiteral("secondary"));
    emptyText_->setAlignment(Qt::AlignCenter);
    Column{Stretch{}, Aligned{icon, Qt::AlignCenter}, emptyText_, Stretch{2}}.attachTo(empty);
    pages_->addWidget(empty);

    list_ = new QListView(pages_);
    list_->setObjectName(QStringLiteral("moveCards"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    pages_->addWidget(list_);
    return pages_;
}

QWidget* ProductMoveHistoryScreen::buildStatistics(QWidget* parent)
{
    statistics_ = InventoryReportLook::card(parent, QStringLiteral("statisticsCard"));
    // Hidden until totals have been read once, so the card never shows figures without a value;
    // showStatistics() brings it up.
    statistics_->setVisible(false);
    auto* inside = new QVBoxLayout(statistics_);
    inside->setContentsMargins(16, 12, 16, 12);
    inside->setSpacing(10);
    statisticsHeading_ = InventoryReportLook::label(statistics_, QStringLiteral("statisticsHeading"), 16, true);
    inside->addWidget(statisticsHeading_);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Each name serves twice: retranslate() and showStatistics() recognise the figure by it, and
    // the object names are built from it, so "totalIn" gives "totalInValue" and "totalInLabel". A
    // name changed here must change in those two methods too.
    const struct {
        const char* name;
        const char* icon;
        QColor color;
    } shown[] = {{"totalIn", "arrow_downward", InventoryReportLook::kGreen},
                 {"totalOut", "arrow_upward", InventoryReportLook::kRed},
                 {"netChange", "trending_flat", InventoryReportLook::kBlue}};
    for (const auto& s : shown) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(MaterialIcons::label(statistics_, QString::fromLatin1(s.icon), 28, s.color), 0,
                        Qt::AlignHCenter);
        Figure figure{
            QString::fromLatin1(s.name),
            InventoryReportLook::label(statistics_, QString::fromLatin1(s.name) + QStringLiteral("Value"), 20, true),
            InventoryReportLook::label(statistics_, QString::fromLatin1(s.name) + QStringLiteral("Label"))};
        InventoryReportLook::paintText(figure.value, s.color);
        figure.value->setAlignment(Qt::AlignCenter);
        figure.caption->setProperty("role", QStringLiteral("secondary"));
        figure.caption->setAlignment(Qt::AlignCenter);
        cell->addWidget(figure.value);
        cell->addWidget(figure.caption);
        row->addLayout(cell, 1);
        figures_ << figure;
    }
    inside->addLayout(row);
    return statistics_;
}

// Holds the texts apart from build() so that a language change can set them again on the same
// widgets. The totals are written again as well, since their text is made for this widget by
// BidiText::leftToRightIn().
void ProductMoveHistoryScreen::retranslate()
{
    refresh_->setToolTip(L::in(this).refresh());
    statisticsHeading_->setText(L::in(this).inventoryStatistics());
    for (Figure& figure : figures_) {
        if (figure.name == QLatin1String("totalIn")) figure.caption->setText(L::in(this).totalIn());
        if (figure.name == QLatin1String("totalOut")) figure.caption->setText(L::in(this).totalOut());
        if (figure.name == QLatin1String("netChange")) figure.caption->setText(L::in(this).netChange());
    }
    search_->setPlaceholderText(L::in(this).search());
    const QList<QAbstractButton*> buttons = chips_->buttons();
    for (int i = 0; i < buttons.size(); ++i) buttons[i]->setText(chipLabel(this, i));
    emptyText_->setText(L::in(this).noMovesFound());
    MoveCardDelegate::Texts texts;
    texts.variant = L::in(this).variant();
    texts.purchase = L::in(this).purchase();
    texts.sale = L::in(this).sale();
    texts.adjustment = L::in(this).adjustment();
    texts.manufacturing = L::in(this).manufacturing();
    delegate_->setTexts(texts);
    // The cards are painted by the delegate and no widget holds their texts, so the list must be
    // told to repaint or it would keep the old language until something else redraws it.
    list_->viewport()->update();
    showStatistics();
}

void ProductMoveHistoryScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// indexOf() gives -1 for an unknown type, and the result is then null, so callers must check it.
// "sale" has index 2 and gives the third button.
QPushButton* ProductMoveHistoryScreen::chip(const QString& type) const
{
    const int index = static_cast<int>(chipTypes().indexOf(type));
    const QList<QAbstractButton*> buttons = chips_->buttons();
    return index < 0 || index >= buttons.size() ? nullptr : qobject_cast<QPushButton*>(buttons[index]);
}

// Returns the label with the number, not its caption, and null for a name that is not among the
// figures.
QLabel* ProductMoveHistoryScreen::figureLabel(const QString& name) const
{
    for (const Figure& figure : figures_)
        if (figure.name == name) return figure.value;
    return nullptr;
}

bool ProductMoveHistoryScreen::isLoading() const { return model_->isLoading(); }

bool ProductMoveHistoryScreen::showsEmptyState() const { return pages_->currentIndex() == 1; }

// The loading page is used only while there are no rows, so reading a further page does not take
// the list away. For example, 40 rows with a read running give page 2, no rows with a read running
// give page 0, and no rows with none running give page 1.
void ProductMoveHistoryScreen::showBody()
{
    if (model_->isLoading() && model_->rowCount() == 0)
        pages_->setCurrentIndex(0);
    else
        pages_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 2);
}

void ProductMoveHistoryScreen::refresh()
{
    model_->reload();
    // Follows reload() so that the loading page appears at once if the model is left without rows,
    // instead of waiting for the read to end.
    showBody();
    loadStatistics();
}

void ProductMoveHistoryScreen::applySearch()
{
    // Drops a pause still running; otherwise a direct call, or a cleared field, would be followed
    // by a second search for the same text when the timer fires.
    searchPause_->stop();
    model_->setSearch(search_->text());
    showBody();
}

void ProductMoveHistoryScreen::selectType(const QString& type)
{
    // Needed when code and not a click picks the type. setChecked() does not emit clicked, so this
    // does not come back here. A type without a chip leaves the chips as they are but still goes
    // to the model.
    if (QPushButton* button = chip(type)) button->setChecked(true);
    model_->setType(type);
    showBody();
}

// Allows one read at a time: a call during a read is dropped, not queued. Both handlers must clear
// statsLoading_, or no later refresh() would read the totals again. After a failure stats_ keeps
// the last totals, so the card goes on showing them, or stays hidden if none were ever read.
void ProductMoveHistoryScreen::loadStatistics()
{
    if (statsLoading_) return;
    statsLoading_ = true;
    statsRead_ = AsyncRun::run(
        this, [moves = &moves_] { return moves->getMoveStatistics(); },
        [this](ProductMoveService::MoveStatistics stats) {
            statsLoading_ = false;
            stats_ = stats;
            showStatistics();
            Q_EMIT statisticsLoaded();
        },
        [this](const QString& message) {
            statsLoading_ = false;
            Log::fail(QStringLiteral("Error loading statistics: ") + message);
            Q_EMIT statisticsLoaded();
        });
}

void ProductMoveHistoryScreen::showStatistics()
{
    statistics_->setVisible(stats_.has_value());
    if (!stats_) return;
    for (Figure& figure : figures_) {
        // The net change is the starting value and the other two names replace it, so a figure
        // with any other name would show the net change. With two decimals, 12.5 reads "12.50".
        double value = stats_->netChange;
        if (figure.name == QLatin1String("totalIn")) value = stats_->totalIn;
        if (figure.name == QLatin1String("totalOut")) value = stats_->totalOut;
        figure.value->setText(BidiText::leftToRightIn(this, QString::number(value, 'f', 2)));
    }
}
