/*
 * Turns one set of sales figures, read off the UI thread, into whichever chart or table is chosen.
 * Each read follows the same path: a copy of the filters goes to a worker, the result comes back
 * into view_, and showVisualisation draws view_ for the current chart type. A new measure or chart
 * type skips the read and goes straight to the drawing. Reads are numbered through reads_, so a
 * late result can't replace a newer one. Texts and colours are put on at drawing time, so a change
 * of language or theme has to draw again as well.
 */
#include "ui/dashboard/bi_analytics_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/dashboard/bi_figures.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/dashboard/chart_look.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

using L = AppLocalizations;

// Width in pixels below which the filter bar stacks its controls: a screen 639 wide gets a column,
// one 640 wide a row.
constexpr int kBiFiltersWrapBelow = 640;
// The first day the date picker offers.
const QDate kBiFirstDay(2020, 1, 1);
// Indexes into visual_.page, in the order build() adds the pages: 0 the message, 1 the bars, 2 the
// pie with its legend, 3 the table. Adding or moving a page there means changing this list too.
enum BiPage { kNoDataPage, kBarPage, kPiePage, kPivotPage };

QColor pieColor(std::size_t position)
{
    // The accent is itself a blue: the second slice takes a deeper one, so
    // the two stay apart.
    const QColor colors[] = {ChartLook::accent(), QColor(0xFF3F51B5), ChartLook::kOrange, ChartLook::kGreen,
                             ChartLook::kRed,     ChartLook::kPurple, ChartLook::kTeal};
    // The colours repeat after seven: position 7, the eighth method, gets the accent again. The
    // divisor must stay equal to the length of the array above.
    return colors[position % 7];
}

QString biAmount(double value) { return CurrencyFormat::amountText(value); }

QFrame* biDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

QComboBox* biList(QWidget* parent, const char* objectName)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    // The lists are filled again after they are first shown, when the names arrive or the language
    // changes. This policy lets the width follow the new entries each time, with 180 as the floor.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setMinimumWidth(180);
    return list;
}

// A text shown as it is, in the direction of its own letters.
QTableWidgetItem* biCell(const QString& text, bool numeric)
{
    auto* item = new QTableWidgetItem(text);
    // Enabled and nothing more: the cell can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment((numeric ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
    return item;
}

// Empties a chart before it is drawn again. Removing the series deletes them, but removeAxis hands
// the axis back to the caller, so each one is deleted here; otherwise every redraw would leave its
// old axes behind. The loop runs over the list that axes() returned, so taking axes off the chart
// doesn't disturb it.
void clearChart(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

}  // namespace

// The order matters: build() creates the widgets that retranslate() and restyle() write into, and
// load() comes last because it switches pages_ and starts the first read.
BiAnalyticsScreen::BiAnalyticsScreen(BiFigures& figures, CurrencyFormat& currency, QWidget* parent)
    : QWidget(parent),
      figures_(figures),
      currency_(currency)
{
    setObjectName(QStringLiteral("biAnalyticsScreen"));
    build();
    retranslate();
    restyle();
    // Bars, slices and legend rows take their colours when they are drawn, so a new theme needs a
    // redraw on top of the restyling.
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this] {
        restyle();
        showVisualisation();
    });
    load();
}

BiAnalyticsScreen::~BiAnalyticsScreen() { running_.waitForFinished(); }

void BiAnalyticsScreen::build()
{
    titleBar_ = new QFrame(this);
    titleBar_->setObjectName(QStringLiteral("biTitleBar"));
    title_ = new QLabel(titleBar_);
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = title_->font();
    titleFont.setPixelSize(20);
    title_->setFont(titleFont);
    auto* titleRow = new QHBoxLayout(titleBar_);
    titleRow->setContentsMargins(16, 12, 16, 12);
    titleRow->addWidget(title_);
    titleRow->addStretch(1);

    // Index 0 is the loading page and index 1 the body with filters and figures. load() switches
    // between them by these numbers.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(ChartLook::accent(), pages_));
    auto* body = new QWidget(pages_);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(buildFilterBar(body));
    filters_.dividers.push_back(biDivider(body));
    rows->addWidget(filters_.dividers.back());
    rows->addWidget(buildToolbar(body));
    filters_.dividers.push_back(biDivider(body));
    rows->addWidget(filters_.dividers.back());

    visual_.page = new QStackedWidget(body);
    visual_.noData = new QLabel(visual_.page);
    visual_.noData->setObjectName(QStringLiteral("biNoData"));
    visual_.noData->setTextFormat(Qt::PlainText);
    visual_.noData->setAlignment(Qt::AlignCenter);
    visual_.noData->setWordWrap(true);
    visual_.page->addWidget(visual_.noData);

    visual_.bars = ChartLook::view(visual_.page);
    visual_.bars->setObjectName(QStringLiteral("biBarChart"));
    visual_.page->addWidget(visual_.bars);

    auto* piePage = new QWidget(visual_.page);
    auto* pieRow = new QHBoxLayout(piePage);
    pieRow->setContentsMargins(16, 16, 16, 16);
    visual_.pie = ChartLook::view(piePage);
    visual_.pie->setObjectName(QStringLiteral("biPieChart"));
    auto* legendScroll = ListPages::scrollArea(piePage);
    legendScroll->setObjectName(QStringLiteral("biPieLegendScroll"));
    // Created without a parent, because setWidget below gives it to the scroll area, which then
    // owns it.
    visual_.legend = new QWidget;
    visual_.legend->setObjectName(QStringLiteral("biPieLegend"));
    visual_.legendRows = new QVBoxLayout(visual_.legend);
    visual_.legendRows->setContentsMargins(8, 8, 8, 8);
    visual_.legendRows->setSpacing(8);
    // This stretch stays the last item of the legend and pushes the rows to the top. drawPie()
    // counts on it both when it clears the rows and when it inserts new ones.
    visual_.legendRows->addStretch(1);
    legendScroll->setWidget(visual_.legend);
    pieRow->addWidget(visual_.pie, 2);
    pieRow->addWidget(legendScroll, 1);
    visual_.page->addWidget(piePage);

    visual_.pivot = new QTableWidget(0, 5, visual_.page);
    visual_.pivot->setObjectName(QStringLiteral("biPivotTable"));
    visual_.pivot->verticalHeader()->hide();
    // The five columns share the table's width between them, so there is nothing to scroll
    // sideways and the horizontal bar can stay off.
    visual_.pivot->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    visual_.pivot->setSelectionMode(QAbstractItemView::NoSelection);
    visual_.pivot->setEditTriggers(QAbstractItemView::NoEditTriggers);
    visual_.pivot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the table for the next control; the arrows walk its rows.
    visual_.pivot->setTabKeyNavigation(false);
    visual_.page->addWidget(visual_.pivot);
    rows->addWidget(visual_.page, 1);
    pages_->addWidget(body);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar_);
    column->addWidget(pages_, 1);
}

QWidget* BiAnalyticsScreen::buildFilterBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("biFilterBar"));
    // Kept in filters_ because arrangeFilters() turns this layout between a row and a column as
    // the width changes.
    filters_.row = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    filters_.row->setContentsMargins(16, 12, 16, 12);
    filters_.row->setSpacing(12);
    filters_.dateButton = new QPushButton(bar);
    filters_.dateButton->setObjectName(QStringLiteral("biDateButton"));
    filters_.dateButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(filters_.dateButton, &QPushButton::clicked, this, &BiAnalyticsScreen::pickDates);
    filters_.users = biList(bar, "biUserList");
    filters_.methods = biList(bar, "biMethodList");
    // activated fires for the user's own choice and not for changes made by code, so fillLists()
    // can clear and refill the list without starting a read. Entry 0 stands for all users and
    // clears the filter; any later entry carries its name as item data, which becomes the filter.
    connect(filters_.users, &QComboBox::activated, this, [this](int index) {
        filter_.user = index <= 0 ? std::nullopt : std::optional<QString>(filters_.users->itemData(index).toString());
        applyFilters();
    });
    connect(filters_.methods, &QComboBox::activated, this, [this](int index) {
        filter_.method =
            index <= 0 ? std::nullopt : std::optional<QString>(filters_.methods->itemData(index).toString());
        applyFilters();
    });
    filters_.row->addWidget(filters_.dateButton);
    filters_.row->addWidget(filters_.users);
    filters_.row->addWidget(filters_.methods);
    filters_.row->addStretch(1);
    return bar;
}

QWidget* BiAnalyticsScreen::buildToolbar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("biToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    filters_.measureLabel = new QLabel(bar);
    filters_.measureLabel->setTextFormat(Qt::PlainText);
    QFont bold = filters_.measureLabel->font();
    bold.setBold(true);
    filters_.measureLabel->setFont(bold);
    filters_.measures = biList(bar, "biMeasureList");
    connect(filters_.measures, &QComboBox::activated, this, [this](int index) {
        // The index is cast straight to the measure, so retranslate() must add the entries in the
        // order of that enum. The clamp keeps the index within 0 to 2.
        measure_ = static_cast<BiCharts::Measure>(std::clamp(index, 0, 2));
        // The pie and the table don't depend on the measure. When one of them is showing, the
        // choice is just remembered, and drawBars() picks it up once the bars are chosen again.
        if (chartType_ == ChartType::bar) showVisualisation();
    });
    row->addWidget(filters_.measureLabel);
    row->addWidget(filters_.measures);
    row->addStretch(1);
    filters_.types = new QButtonGroup(bar);
    filters_.types->setExclusive(true);
    const std::pair<ChartType, const char*> buttons[] = {
        {ChartType::bar, "bar_chart"}, {ChartType::pie, "pie_chart"}, {ChartType::pivot, "table_chart"}};
    for (const auto& [type, icon] : buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("biChart_") + QString::fromLatin1(icon));
        button->setCheckable(true);
        button->setChecked(type == chartType_);
        // The icon's name travels with the button, so restyle() can draw it again in the new
        // theme's colours without knowing which button it has.
        button->setProperty("icon_name", QString::fromLatin1(icon));
        button->setIconSize(QSize(22, 22));
        // The button's id is its ChartType as a number. The click handler casts it back, and
        // chartButton() finds the button by it.
        filters_.types->addButton(button, static_cast<int>(type));
        row->addWidget(button);
    }
    connect(filters_.types, &QButtonGroup::idClicked, this, [this](int id) {
        chartType_ = static_cast<ChartType>(id);
        showVisualisation();
    });
    return bar;
}

QToolButton* BiAnalyticsScreen::chartButton(ChartType type) const
{
    return qobject_cast<QToolButton*>(filters_.types->button(static_cast<int>(type)));
}

// Writes every fixed text in the current language and refills the lists. It also runs when the
// date range changes, since the text of the date button is made here. It doesn't touch the drawn
// figures, so a caller that needs those in the new language calls showVisualisation() afterwards.
void BiAnalyticsScreen::retranslate()
{
    title_->setText(L::in(this).biAnalytics());
    if (filter_.start && filter_.end) {
        // Each day a left-to-right run; the range reads from its start in
        // either language.
        const auto day = [this](const QDateTime& d) {
            return BidiText::leftToRightIn(this, d.toString(QStringLiteral("dd/MM")));
        };
        // A range from 1 to 31 March reads "01/03 - 31/03"; the year is left out.
        filters_.dateButton->setText(day(*filter_.start) + QStringLiteral(" - ") + day(*filter_.end));
    } else {
        filters_.dateButton->setText(L::in(this).selectDates());
    }
    filters_.measureLabel->setText(L::in(this).measure() + QStringLiteral(": "));
    const int measure = static_cast<int>(measure_);
    filters_.measures->clear();
    filters_.measures->addItem(L::in(this).totalAmount());
    filters_.measures->addItem(L::in(this).avgOrderValue());
    filters_.measures->addItem(L::in(this).tax());
    // Clearing the list lost its selection, so it is set again from measure_, which the refill
    // doesn't change.
    filters_.measures->setCurrentIndex(measure);
    visual_.noData->setText(L::in(this).noDataAvailable());
    visual_.pivot->setHorizontalHeaderLabels({L::in(this).date(), L::in(this).orders(), L::in(this).dashboardRevenue(),
                                              L::in(this).tax(), L::in(this).avgValue()});
    fillLists();
}

// Rebuilds the user and method lists from choices_ and selects what filter_ holds. It serves both
// the texts and the theme: the first entry is translated, and the icons are drawn in the palette's
// text colour. Until the first load has ended, choices_ is empty and each list has just its entry
// for all.
void BiAnalyticsScreen::fillLists()
{
    const auto fill = [](QComboBox* list, const QString& all, const QString& hint, const QStringList& names,
                         const std::optional<QString>& selected) {
        list->clear();
        list->setPlaceholderText(hint);
        list->addItem(all);
        for (const QString& name : names) list->addItem(name, name);
        // findData gives -1 for a name that isn't in the list, which max turns into 0, the entry
        // for all. With no name selected the index is 0 as well.
        list->setCurrentIndex(selected ? std::max(0, list->findData(*selected)) : 0);
    };
    const QString allUsers = L::in(this).allUsers();
    fill(filters_.users, allUsers, allUsers, choices_.users, filter_.user);
    fill(filters_.methods, L::in(this).allMethods(), L::in(this).allPaymentMethods(), choices_.methods, filter_.method);
    const std::pair<QComboBox*, const char*> icons[] = {{filters_.users, "person"}, {filters_.methods, "payment"}};
    for (const auto& [list, icon] : icons) {
        for (int i = 0; i < list->count(); ++i)
            list->setItemIcon(i, MaterialIcons::icon(QString::fromLatin1(icon), 18, palette().color(QPalette::Text)));
    }
}

void BiAnalyticsScreen::restyle()
{
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    titleBar_->setStyleSheet(QStringLiteral("QFrame#biTitleBar { background: %1; } QFrame#biTitleBar QLabel { color: "
                                            "white; background: transparent; }")
                                 .arg(colors.primary.name()));
    for (QFrame* divider : filters_.dividers)
        divider->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(colors.divider.name()));
    filters_.dateButton->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), 18, colors.onPrimary));
    for (QAbstractButton* button : filters_.types->buttons()) {
        const QString icon = button->property("icon_name").toString();
        QIcon both;
        // One icon holds both looks: the Off pixmap for an unchecked button and the On pixmap for
        // the checked one. Qt swaps them as the choice moves, so a click needs no restyling.
        both.addPixmap(MaterialIcons::pixmap(icon, 22, colors.secondaryText, devicePixelRatioF()), QIcon::Normal,
                       QIcon::Off);
        both.addPixmap(MaterialIcons::pixmap(icon, 22, colors.primary, devicePixelRatioF()), QIcon::Normal, QIcon::On);
        button->setIcon(both);
    }
    fillLists();
}

// The opening read, which fetches the names for the lists and the figures in one run, so that the
// body appears once with both in place. The dates go into a copy of filter_ and are taken over
// only when the read succeeds. After a failure the range stays unset, the date button keeps its
// prompt, and the empty view_ leads to the no-data page.
void BiAnalyticsScreen::load()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    const QDateTime now = Clock::now();
    BiFilter opening = filter_;
    // Exactly 30 times 24 hours, 2,592,000 seconds, before now, so the range opens at the present
    // time of day and not at midnight.
    opening.start = now.addSecs(-30LL * 24 * 3600);
    opening.end = now;
    struct Loaded {
        BiChoices choices;
        BiView view;
    };
    const int read = ++reads_;
    running_ = AsyncRun::run(
        this,
        [&figures = figures_, opening] {
            Loaded loaded;
            loaded.choices = figures.choices();
            loaded.view = figures.view(opening);
            return loaded;
        },
        [this, opening, read](Loaded loaded) {
            loading_ = false;
            choices_ = std::move(loaded.choices);
            filter_.start = opening.start;
            filter_.end = opening.end;
            // The names are kept in any case, but the figures only if no filter was applied in the
            // meantime, since that newer read brings its own.
            if (read == reads_) view_ = std::move(loaded.view);
            // Comes after choices_ and the dates are stored, because it writes the date button and
            // the lists from them.
            retranslate();
            showVisualisation();
            pages_->setCurrentIndex(1);
            Q_EMIT shownChanged();
        },
        [this](const QString& message) {
            Log::warn(QStringLiteral("Error loading BI data: ") + message);
            loading_ = false;
            showVisualisation();
            pages_->setCurrentIndex(1);
            Q_EMIT shownChanged();
        });
}

// Reads the figures for the present filters while the old ones stay on screen. If a user is chosen
// as read 2 and a method as read 3, and read 2 ends last, its number no longer equals reads_ and
// its result is dropped. A failed read leaves view_ as it was.
void BiAnalyticsScreen::applyFilters()
{
    const int read = ++reads_;
    running_ = AsyncRun::run(
        this, [&figures = figures_, filter = filter_] { return figures.view(filter); },
        [this, read](BiView view) {
            if (read != reads_) return;
            view_ = std::move(view);
            showVisualisation();
            Q_EMIT shownChanged();
        },
        [this, read](const QString& message) {
            Log::warn(QStringLiteral("Error loading BI data: ") + message);
            if (read == reads_) Q_EMIT shownChanged();
        });
}

void BiAnalyticsScreen::setDateRange(const QDate& first, const QDate& last)
{
    filter_.start = QDateTime(first, QTime(0, 0));
    // A last day before the first is raised to it: 10 March with 5 March gives 10 March for both.
    filter_.end = QDateTime(std::max(first, last), QTime(0, 0));
    retranslate();
    applyFilters();
}

void BiAnalyticsScreen::pickDates()
{
    // The first day, then the last (from the first on); cancelling either
    // changes nothing.
    const QDate today = Clock::now().date();
    const QDate from = filter_.start ? filter_.start->date() : today;
    // The preselected day is held within what the picker offers, so a range that starts before
    // kBiFirstDay opens on kBiFirstDay.
    auto* first = DatePickDialog::pick(this, QStringLiteral("biStartDatePicker"),
                                       {.selected = std::clamp(from, kBiFirstDay, today),
                                        .first = kBiFirstDay,
                                        .last = today,
                                        .title = L::in(this).startDate(),
                                        .cancelText = L::in(this).cancel(),
                                        .okText = L::in(this).ok()});
    dateDialog_ = first;
    connect(first, &DatePickDialog::picked, this, [this, today](const QDate& start) {
        const QDate to = filter_.end ? filter_.end->date() : today;
        // The second picker starts at the day just chosen. With a range ending on 10 March and a
        // new start on 20 March, the old end is clamped to 20 March. filter_ itself changes only
        // in setDateRange(), once both days are known.
        auto* last = DatePickDialog::pick(this, QStringLiteral("biEndDatePicker"),
                                          {.selected = std::clamp(to, start, today),
                                           .first = start,
                                           .last = today,
                                           .title = L::in(this).endDate(),
                                           .cancelText = L::in(this).cancel(),
                                           .okText = L::in(this).ok()});
        dateDialog_ = last;
        connect(last, &DatePickDialog::picked, this, [this, start](const QDate& end) { setDateRange(start, end); });
    });
}

// The one place where figures reach the screen. Only the current chart type is drawn; the others
// keep their old contents until they are chosen, and choosing one comes through here and draws it
// afresh. Any change to view_, chartType_, the theme or the language must therefore be followed by
// this call. With no days in view_ nothing is drawn and the message page is shown.
void BiAnalyticsScreen::showVisualisation()
{
    if (view_.days.empty()) {
        visual_.page->setCurrentIndex(kNoDataPage);
        return;
    }
    switch (chartType_) {
        case ChartType::bar:
            drawBars();
            visual_.page->setCurrentIndex(kBarPage);
            break;
        case ChartType::pie:
            drawPie();
            visual_.page->setCurrentIndex(kPiePage);
            break;
        case ChartType::pivot:
            fillPivot();
            visual_.page->setCurrentIndex(kPivotPage);
            break;
    }
}

void BiAnalyticsScreen::drawBars()
{
    QChart* chart = visual_.bars->chart();
    clearChart(chart);
    const std::vector<double> values = BiCharts::barValues(view_.days, measure_);
    auto* set = new QBarSet(BiCharts::keyOf(measure_));
    set->setColor(ChartLook::accent());
    set->setBorderColor(ChartLook::accent());
    QStringList days;
    const int count = static_cast<int>(view_.days.size());
    for (int i = 0; i < count; ++i) {
        *set << values[static_cast<std::size_t>(i)];
        // Category names must differ: a bar without a label gets blanks of
        // its own (zero-width).
        days << (BiCharts::labelsBar(i, count)
                     ? view_.days[static_cast<std::size_t>(i)].day.toString(QStringLiteral("dd/MM"))
                     : QString(i + 1, QChar(0x200B)));
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    // The series joins the chart before the axes are placed, because Qt attaches an axis only to a
    // series that is already on the same chart.
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(days);
    x->setGridLineVisible(false);
    QCategoryAxis* y = ChartLook::valueAxis(BiCharts::valueAxisBottom(values), BiCharts::valueAxisTop(values));
    y->setLineVisible(false);
    ChartLook::placeAxes(chart, series, x, y);
    ChartLook::apply(chart);
    // Set after ChartLook::apply, so that these margins are the ones that stay.
    chart->setMargins(QMargins(16, 16, 16, 8));
}

void BiAnalyticsScreen::drawPie()
{
    QChart* chart = visual_.pie->chart();
    clearChart(chart);
    auto* series = new QPieSeries;
    series->setHoleSize(0.35);
    series->setPieSize(0.9);
    // Removes the old rows and stops at the stretch: with three rows the count is 4, and three
    // passes bring it to 1. takeAt only takes the item out of the layout, so the widget and the
    // item are each deleted here.
    while (visual_.legendRows->count() > 1) {
        QLayoutItem* item = visual_.legendRows->takeAt(0);
        delete item->widget();
        delete item;
    }
    const QString symbol = currency_.symbol();
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    for (std::size_t i = 0; i < view_.tenders.size(); ++i) {
        const BiMethodTotal& tender = view_.tenders[i];
        const QColor color = pieColor(i);
        // A slice can't stand for a negative amount, so a method whose total is -20 gets a slice
        // of 0, while its legend row still shows -20.
        QPieSlice* slice = series->append(tender.method, std::max(0.0, tender.total));
        slice->setColor(color);
        slice->setBorderColor(colors.card);
        // Replaces the method's name, which append() set as the label, with its share; the name
        // appears in the legend instead.
        slice->setLabel(BiCharts::shareLabel(tender.total, view_.tenders));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        slice->setLabelColor(Qt::white);
        slice->setLabelFont(ChartLook::smallFont());

        auto* row = new QWidget(visual_.legend);
        row->setObjectName(QStringLiteral("biLegendRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* square = new QLabel(row);
        square->setFixedSize(16, 16);
        square->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 2px; }").arg(color.name()));
        // A name of either script starts at the row's leading edge.
        auto* name = new QLabel(BidiText::ownDirection(tender.method), row);
        // The method's name comes from the data, so it is shown letter for letter and never read
        // as markup.
        name->setTextFormat(Qt::PlainText);
        // AlignAbsolute stops Qt from mirroring the side in a right-to-left layout. Without it,
        // the right chosen here for such a layout would be turned back to the left.
        name->setAlignment((BidiText::rightToLeft(this) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                           Qt::AlignVCenter);
        auto* amount =
            new QLabel(BidiText::leftToRightIn(this, biAmount(tender.total) + QLatin1Char(' ') + symbol), row);
        amount->setObjectName(QStringLiteral("biLegendAmount"));
        amount->setTextFormat(Qt::PlainText);
        line->addWidget(square);
        line->addWidget(name, 1);
        line->addWidget(amount);
        // Inserts just above the stretch, so the rows follow the order of view_.tenders: the first
        // goes in at 0, the second at 1.
        visual_.legendRows->insertWidget(visual_.legendRows->count() - 1, row);
    }
    chart->addSeries(series);
    ChartLook::apply(chart);
}

void BiAnalyticsScreen::fillPivot()
{
    // Rows left over from a longer range are dropped here. In the rows that remain, setItem
    // deletes the old cell and takes ownership of the new one.
    visual_.pivot->setRowCount(static_cast<int>(view_.days.size()));
    int row = 0;
    // Goes through the days from the back, the reverse of the bars: of three days, the last lands
    // in row 0 and the first in row 2.
    for (auto it = view_.days.rbegin(); it != view_.days.rend(); ++it, ++row) {
        const BiDay& day = *it;
        const auto ltr = [this](const QString& text) { return BidiText::leftToRightIn(this, text); };
        visual_.pivot->setItem(row, 0, biCell(ltr(Time::localDay(day.day)), false));
        visual_.pivot->setItem(row, 1, biCell(ltr(QString::number(day.orders)), true));
        visual_.pivot->setItem(row, 2, biCell(ltr(biAmount(day.revenue)), true));
        visual_.pivot->setItem(row, 3, biCell(ltr(biAmount(day.tax)), true));
        visual_.pivot->setItem(row, 4, biCell(ltr(biAmount(BiCharts::tableAverage(day))), true));
    }
}

void BiAnalyticsScreen::arrangeFilters()
{
    filters_.row->setDirection(width() < kBiFiltersWrapBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void BiAnalyticsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeFilters();
}

void BiAnalyticsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Drawn again because the table's cells and the legend's rows fix the direction of their
        // text when they are made.
        showVisualisation();
    }
    QWidget::changeEvent(event);
}
