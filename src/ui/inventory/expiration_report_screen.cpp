/*
 * Shows stock lots close to expiry and lots past it, in two tabs with a search field and a choice
 * of how many days ahead to look. Changing the days or pressing refresh goes through loadData(),
 * which reads both lists in the background. Typing or switching tabs only calls showLists(), which
 * filters the lists in memory and builds the cards anew. Each read has a generation number, so an
 * answer overtaken by a newer request is dropped. Translated texts are set in retranslate(), which
 * also ends in showLists().
 */
#include "ui/inventory/expiration_report_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/inventory/stock_lot_service.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/inventory/inventory_report_look.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

// Carries both lists of one read together, so the screen replaces them in one step and never mixes
// two reads.
struct ExpiryLoad {
    std::vector<StockLot> expiring;
    std::vector<StockLot> expired;
};

}  // namespace

// The days box is filled in this order, so a position in this list is also the box's index. The
// constructor's build step and setDayWindow() both select by it.
const QList<int>& ExpirationReportScreen::dayWindows()
{
    static const QList<int> windows{7, 15, 30, 60, 90};
    return windows;
}

// The order matters: build() creates the widgets that retranslate() writes to and the pages that
// loadData() switches. retranslate() already draws the lists, still empty at that point.
ExpirationReportScreen::ExpirationReportScreen(StockLotService& lots, QWidget* parent) : QWidget(parent), lots_(lots)
{
    CatalogLook::followTheme(this, QStringLiteral("ExpirationReportScreen"));
    build();
    retranslate();
    loadData();
}

ExpirationReportScreen::~ExpirationReportScreen() { read_.waitForFinished(); }

void ExpirationReportScreen::build()
{
    title_ = InventoryReportLook::label(this, QStringLiteral("expiryTitle"), 20, true);
    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setAutoRaise(true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, InventoryReportLook::kGrey));
    refresh_->setIconSize(QSize(22, 22));
    connect(refresh_, &QToolButton::clicked, this, &ExpirationReportScreen::loadData);

    // Page 0 is the loading sign and page 1 the content; loadData() switches between them by these
    // numbers.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(InventoryReportLook::kOrange, pages_));
    pages_->addWidget(buildContent(pages_));
    Column{
        Row{title_, Stretch{}, refresh_}.margins(16, 10, 16, 4),
        Stretched{pages_, 1},
    }
        .noMargins()
        .spacing(0)
        .attachTo(this);
}

QWidget* ExpirationReportScreen::buildContent(QWidget* parent)
{
    auto* content = new QWidget(parent);
    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("lotSearchField"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, InventoryReportLook::kGrey),
                       QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, &ExpirationReportScreen::showLists);

    windowLabel_ = InventoryReportLook::label(content, QStringLiteral("windowLabel"));
    window_ = new QComboBox(content);
    window_->setObjectName(QStringLiteral("dayWindowBox"));
    // The days are stored as the item's data, and the visible text stays empty until retranslate()
    // fills it.
    for (int days : dayWindows()) window_->addItem(QString(), days);
    window_->setCurrentIndex(static_cast<int>(dayWindows().indexOf(days_)));
    // activated comes only from the user's choice, so setCurrentIndex() in setDayWindow() does not
    // start a second read.
    connect(window_, &QComboBox::activated, this,
            [this](int index) { setDayWindow(window_->itemData(index).toInt()); });

    // Makes one summary card and hands its two labels back through the references, which are the
    // class's own pointers. The name is also the stem of the labels' object names:
    // "expiredSummary" gives "expiredSummaryCount" and "expiredSummaryLabel".
    const auto summaryCard = [&](const char* name, const char* icon, const QColor& color, QLabel*& count,
                                 QLabel*& caption) {
        QFrame* card = InventoryReportLook::card(content, QString::fromLatin1(name));
        count = InventoryReportLook::label(card, QString::fromLatin1(name) + QStringLiteral("Count"), 26, true);
        InventoryReportLook::paintText(count, color);
        caption = InventoryReportLook::label(card, QString::fromLatin1(name) + QStringLiteral("Label"));
        caption->setProperty("role", QStringLiteral("secondary"));
        Row{MaterialIcons::label(card, QString::fromLatin1(icon), 36, color), Stretched{Column{count, caption}, 1}}
            .margins(16, 12, 16, 12)
            .spacing(12)
            .attachTo(card);
        return card;
    };
    QFrame* expired =
        summaryCard("expiredSummary", "dangerous", InventoryReportLook::kRed, expiredCount_, expiredCaption_);
    QFrame* expiring =
        summaryCard("expiringSummary", "warning", InventoryReportLook::kOrange, expiringCount_, expiringCaption_);

    tabs_ = new QTabBar(content);
    tabs_->setObjectName(QStringLiteral("expiryTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(true);
    // Tab 0 is for the expiring lots and tab 1 for the expired ones, the reverse of the summary
    // cards' order; showLists() depends on these numbers.
    tabs_->addTab(QString());
    tabs_->addTab(QString());
    // Connected after the tabs are added: the first addTab() already emits currentChanged, and
    // showLists() would then run before buildList() has made its widgets.
    connect(tabs_, &QTabBar::currentChanged, this, &ExpirationReportScreen::showLists);
    Column{
        search_, Row{windowLabel_, window_, Stretch{}}, Row{Stretched{expired, 1}, Stretched{expiring, 1}}.spacing(12),
        tabs_,   Stretched{buildList(content), 1},
    }
        .margins(16, 8, 16, 8)
        .spacing(12)
        .attachTo(content);
    return content;
}

QWidget* ExpirationReportScreen::buildList(QWidget* parent)
{
    auto* scroll = ListPages::scrollArea(parent);
    scroll->setObjectName(QStringLiteral("lotList"));
    auto* host = new QWidget(scroll);
    host->setObjectName(QStringLiteral("lotHost"));
    empty_ = new QWidget(host);
    emptyIcon_ = new QLabel(empty_);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyText_ = InventoryReportLook::label(empty_, QStringLiteral("emptyText"), 16);
    emptyText_->setProperty("role", QStringLiteral("secondary"));
    emptyText_->setAlignment(Qt::AlignCenter);
    Column{emptyIcon_, emptyText_}.margins(0, 32, 0, 0).attachTo(empty_);
    // The layout starts with the empty notice and ends with a stretch. showLists() puts the cards
    // between them, so the stretch must stay last.
    list_ = Column{empty_, Stretch{}}.margins(0, 4, 0, 4).spacing(8).attachTo(host);
    scroll->setWidget(host);
    return scroll;
}

// Sets each fixed text again, so it serves both the first display and a change of language. The
// cards hold translated text too, which is why the lists are redrawn at the end.
void ExpirationReportScreen::retranslate()
{
    title_->setText(L::in(this).expirationReport());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).searchByProductOrLotNumber());
    windowLabel_->setText(L::in(this).showItemsExpiringWithin());
    for (int i = 0; i < window_->count(); ++i) {
        const int days = window_->itemData(i).toInt();
        window_->setItemText(i, L::in(this).daysCount(days));
    }
    expiredCaption_->setText(L::in(this).alreadyExpired());
    expiringCaption_->setText(L::in(this).expiringSoon());
    showLists();
}

void ExpirationReportScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) LeadingAlignment::apply(this);
    QWidget::changeEvent(event);
}

// Expiry is decided first, so the day count is used only for lots not yet expired: 0 gives today,
// 1 gives tomorrow, and 5 gives the text for five days left.
QString ExpirationReportScreen::statusText(const StockLot& lot, const QDateTime& now) const
{
    if (lot.isExpired(now)) return L::in(this).expiredStatus();
    const int days = lot.daysUntilExpiration(now);
    if (days == 0) return L::in(this).expiresToday();
    if (days == 1) return L::in(this).expiresTomorrow();
    return L::in(this).daysLeft(days);
}

// The limits are inclusive: 7 days is orange, 8 to 15 amber, and 16 or more green. They are fixed
// and do not follow the chosen day window.
QColor ExpirationReportScreen::statusColor(const StockLot& lot, const QDateTime& now)
{
    if (lot.isExpired(now)) return InventoryReportLook::kRed;
    const int days = lot.daysUntilExpiration(now);
    if (days <= 7) return InventoryReportLook::kOrange;
    if (days <= 15) return InventoryReportLook::kAmber;
    return InventoryReportLook::kGreen;
}

// Keeps the lots whose product name or lot number contains the search text, in their given order.
// Both sides are lowered, so case does not matter. An empty field keeps them all.
std::vector<StockLot> ExpirationReportScreen::filtered(const std::vector<StockLot>& lots) const
{
    const QString text = search_->text().toLower();
    if (text.isEmpty()) return lots;
    std::vector<StockLot> kept;
    for (const StockLot& lot : lots) {
        if (lot.productName.toLower().contains(text) || lot.lotNumber.toLower().contains(text)) kept.push_back(lot);
    }
    return kept;
}

std::vector<StockLot> ExpirationReportScreen::filteredExpiringLots() const { return filtered(expiring_); }

std::vector<StockLot> ExpirationReportScreen::filteredExpiredLots() const { return filtered(expired_); }

void ExpirationReportScreen::setDayWindow(int days)
{
    // A number of days that the box does not offer is ignored, so days_ always has an entry to
    // select.
    if (!dayWindows().contains(days)) return;
    days_ = days;
    window_->setCurrentIndex(static_cast<int>(dayWindows().indexOf(days)));
    loadData();
}

void ExpirationReportScreen::loadData()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    // Marks this read as the newest. If read 1 is still running when the user picks another
    // window, generation_ becomes 2; when the answer to read 1 arrives, 1 differs from 2 and it is
    // dropped, whichever read ends first.
    const int generation = ++generation_;
    read_ = AsyncRun::run(
        this,
        [lots = &lots_, days = days_] {
            ExpiryLoad load;
            load.expiring = lots->getExpiringLots(days);
            load.expired = lots->getExpiredLots();
            return load;
        },
        [this, generation](ExpiryLoad load) {
            if (generation != generation_) return;
            expiring_ = std::move(load.expiring);
            expired_ = std::move(load.expired);
            loading_ = false;
            pages_->setCurrentIndex(1);
            showLists();
            Q_EMIT loaded();
        },
        [this, generation](const QString& message) {
            // A failed read leaves both lists as they were, so the earlier lots appear again, or
            // none after a failed first read. loaded() is emitted here as well, so it means that
            // the read ended, not that it succeeded.
            if (generation != generation_) return;
            Log::fail(QStringLiteral("Error loading expiration data: ") + message);
            loading_ = false;
            pages_->setCurrentIndex(1);
            showLists();
            Q_EMIT loaded();
        });
}

// Redraws everything that depends on the lists, the search or the tab. The summary cards count all
// lots read, while the tabs count only those matching the search: with 12 expired lots and 3
// matches, the card says 12 and the tab is given 3.
void ExpirationReportScreen::showLists()
{
    const std::vector<StockLot> expiring = filteredExpiringLots();
    const std::vector<StockLot> expired = filteredExpiredLots();
    expiredCount_->setText(QString::number(expired_.size()));
    expiringCount_->setText(QString::number(expiring_.size()));
    tabs_->setTabText(0, (L::in(this).expiringSoonTab(static_cast<qint64>(expiring.size()))));
    tabs_->setTabText(1, (L::in(this).expiredTab(static_cast<qint64>(expired.size()))));

    // deleteLater() leaves the old cards in the layout until the event loop runs. That does not
    // disturb the insertion below, which counts from the end.
    for (QFrame* card : cards_) card->deleteLater();
    cards_.clear();
    const bool expiredTab = tabs_->currentIndex() == 1;
    const std::vector<StockLot>& shown = expiredTab ? expired : expiring;
    // This looks at the filtered list, so a search without a match shows the empty notice as well.
    empty_->setVisible(shown.empty());
    emptyIcon_->setPixmap(MaterialIcons::pixmap(
        expiredTab ? QStringLiteral("check_circle") : QStringLiteral("inbox"), 64,
        expiredTab ? InventoryReportLook::kGreen : InventoryReportLook::kGrey, devicePixelRatioF()));
    emptyText_->setText(expiredTab ? L::in(this).noExpiredProducts() : L::in(this).noProductsExpiringSoon());
    // One moment is taken for all cards, so a lot's text and colour cannot disagree when midnight
    // passes during the drawing.
    const QDateTime now = Clock::now();
    for (const StockLot& lot : shown) {
        QFrame* card = lotCard(lot, expiredTab, now);
        // The last item is the stretch, so count() - 1 inserts just before it. With only the
        // notice and the stretch the count is 2, and the first card goes to position 1; later
        // cards follow in the list's order.
        list_->insertWidget(list_->count() - 1, card);
        cards_ << card;
    }
    // The cards are new on each redraw, so the alignment has to be applied again.
    LeadingAlignment::apply(this);
}

// Builds one lot's card in the list's host widget: a round badge, the lot's lines and its status.
// One colour from statusColor() serves the badge, the expiry date and the status, while the
// badge's icon depends on the tab.
QFrame* ExpirationReportScreen::lotCard(const StockLot& lot, bool expiredTab, const QDateTime& now)
{
    const QColor color = statusColor(lot, now);
    QFrame* card = InventoryReportLook::card(list_->parentWidget(), QStringLiteral("lotCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    auto* badge = new QLabel(card);
    badge->setObjectName(QStringLiteral("lotBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcons::pixmap(expiredTab ? QStringLiteral("error") : QStringLiteral("schedule"), 22,
                                           Qt::white, devicePixelRatioF()));
    // A radius of 20 on the 40 pixel square makes the badge a circle.
    badge->setStyleSheet(QStringLiteral("QLabel#lotBadge { background: %1; border-radius: 20px; }").arg(color.name()));
    row->addWidget(badge, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = InventoryReportLook::label(card, QStringLiteral("lotProduct"), 0, true);
    name->setText(lot.productName);
    texts->addWidget(name);
    // Adds a line of caption and value under the name and returns its label, so that the caller
    // can give it a role or a colour.
    const auto line = [&](const QString& label, const QString& value, const char* objectName) {
        QLabel* text = InventoryReportLook::label(card, QString::fromLatin1(objectName));
        text->setText(label + QLatin1Char(' ') + value);
        texts->addWidget(text);
        return text;
    };
    // A lot number is free text and keeps its own direction, whereas the quantity and the date
    // below are always set left to right.
    line(L::in(this).lotLabel(), BidiText::ownDirectionIn(this, lot.lotNumber), "lotNumber")
        ->setProperty("role", "secondary");
    line(L::in(this).makeToOrderQuantity(), BidiText::leftToRightIn(this, QString::number(lot.quantity, 'f', 2)),
         "lotQuantity")
        ->setProperty("role", "secondary");
    // A lot without a valid date gets no expiry line.
    if (lot.expirationDate.isValid()) {
        QLabel* date = line(L::in(this).expLabel(),
                            BidiText::leftToRightIn(this, Time::localDay(lot.expirationDate.date())), "lotExpiry");
        InventoryReportLook::paintText(date, color);
    }
    row->addLayout(texts, 1);

    QLabel* status = InventoryReportLook::label(card, QStringLiteral("lotStatus"), 12, true);
    status->setText(statusText(lot, now));
    QColor tint = color;
    // The status stands on a faint tint of its own colour. The tint must be written as HexArgb,
    // because the plain name() leaves out the alpha and the background would be solid.
    tint.setAlphaF(0.16);
    status->setStyleSheet(QStringLiteral("QLabel#lotStatus { color: %1; background: %2; border-radius: 10px;"
                                         " padding: 3px 10px; }")
                              .arg(InventoryReportLook::readable(color).name(), tint.name(QColor::HexArgb)));
    row->addWidget(status, 0, Qt::AlignVCenter);
    return card;
}
