/*
 * Runs a searchable, filterable list that fills with cards a page at a time. reload() and
 * loadMore() both call the derived list's load(), which goes through fetch(): beginLoad() first,
 * then showCards() or loadFailed() once the answer is in. beginLoad() raises generation_, and an
 * answer carrying an older number is dropped, so a new load may start while another runs. build()
 * has to come before start(), which sets texts on the widgets build() makes.
 */
#include "ui/widgets/document_list_page.h"

#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// New and Refresh, on a card of their own when the look names one, else
// lying on the page.
struct DocumentListBar {
    QFrame* host = nullptr;
    QLayout* row = nullptr;
    QPushButton* add = nullptr;
    QToolButton* refresh = nullptr;
};

DocumentListBar documentListBar(const DocumentListPage::Look& look, QWidget* page)
{
    using namespace LayoutBuilder;
    DocumentListBar bar;
    const bool onCard = !look.actionBarName.isEmpty();
    if (onCard) {
        bar.host = new QFrame(page);
        bar.host->setObjectName(look.actionBarName);
        bar.host->setProperty("surface", QStringLiteral("card"));
    }
    QWidget* parent = onCard ? static_cast<QWidget*>(bar.host) : page;
    bar.add = new QPushButton(parent);
    bar.add->setObjectName(look.newButtonName);
    bar.add->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    if (onCard) {
        bar.add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                              " border-radius: 4px; padding: 6px 14px; font-weight: 600; }")
                                   .arg(look.accent.name()));
    }
    bar.refresh = new QToolButton(parent);
    bar.refresh->setObjectName(QStringLiteral("refreshButton"));
    bar.refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, look.iconColor));
    bar.refresh->setAutoRaise(true);
    // Without a card the host is null and the row belongs to no widget yet; build() then nests it
    // in the page's column. With a card, build() adds the host instead, which already carries the
    // row.
    bar.row = Row{bar.add, Stretch{}, bar.refresh}.margins(16, onCard ? 8 : 12, 16, onCard ? 8 : 4).attachTo(bar.host);
    return bar;
}

// The icon and texts of a list with no cards.
struct DocumentListEmptyPage {
    QWidget* page = nullptr;
    QLabel* text = nullptr;
    QLabel* hint = nullptr;
};

DocumentListEmptyPage documentListEmptyPage(const DocumentListPage::Look& look, QWidget* parent)
{
    using namespace LayoutBuilder;
    DocumentListEmptyPage empty;
    empty.page = new QWidget(parent);
    empty.page->setObjectName(look.emptyName);
    QLabel* icon = MaterialIcons::label(empty.page, look.emptyIcon, 72, look.iconColor);
    // The hint is made first: the text is the state's last label, as lists without a hint have it.
    empty.hint = PlainLabel::make({}, empty.page, {}, true);
    empty.hint->setProperty("role", QStringLiteral("secondary"));
    empty.hint->setAlignment(Qt::AlignCenter);
    empty.hint->hide();
    empty.text = PlainLabel::make({}, empty.page, QStringLiteral("font-size: 16px;"), true);
    empty.text->setAlignment(Qt::AlignCenter);
    // The free height is split one to two, which puts the content above the middle: of 300 spare
    // pixels, 100 lie above and 200 below.
    Column{Stretch{}, Aligned{icon, Qt::AlignHCenter}, empty.text, empty.hint, Stretch{2}}.attachTo(empty.page);
    return empty;
}

}  // namespace

// The start filter is read from look_, since the argument has been moved from by then. This relies
// on look_ being declared before filter_.
DocumentListPage::DocumentListPage(Look look, QWidget* parent)
    : QWidget(parent),
      look_(std::move(look)),
      filter_(look_.filterKeys.empty() ? QString() : look_.filterKeys.front())
{
    // The frame paints its body white; the list takes its theme's window colour.
    setAutoFillBackground(true);
}

DocumentListPage::~DocumentListPage()
{
    // Blocks until the futures still kept have finished. fetch() drops finished ones before it
    // adds another, so the vector stays short.
    for (auto& f : work_) f.waitForFinished();
}

void DocumentListPage::build(QLayout* belowBar)
{
    using namespace LayoutBuilder;
    const DocumentListBar bar = documentListBar(look_, this);
    new_ = bar.add;
    refresh_ = bar.refresh;
    connect(refresh_, &QToolButton::clicked, this, &DocumentListPage::reload);

    search_ = ListPages::searchField(
        this, kSearchDelayMs, [this] { applySearch(); }, stopSearchDelay_);
    search_->setObjectName(look_.searchFieldName);
    QScrollArea* chipsScroll = nullptr;
    if (!look_.filterKeys.empty()) {
        chipsScroll = ListPages::filterChips(this, look_.filterKeys, filter_, look_.accent, chips_,
                                             [this](const QString& key) { chooseFilter(key); });
    }

    pages_ = new QStackedWidget(this);
    // The order of the pages matters: beginLoad() and showCards() switch by index, with 0 for the
    // loading ring, 1 for the empty state and 2 for the cards.
    pages_->addWidget(ListPages::loading(look_.accent, pages_));
    const DocumentListEmptyPage empty = documentListEmptyPage(look_, pages_);
    empty_ = empty.page;
    emptyText_ = empty.text;
    emptyHint_ = empty.hint;
    pages_->addWidget(empty_);
    auto* scroll = ListPages::scrollArea(pages_);
    auto* content = new QWidget;
    more_ = new QPushButton(content);
    more_->setObjectName(look_.moreButtonName);
    more_->setFlat(true);
    more_->hide();
    connect(more_, &QPushButton::clicked, this, &DocumentListPage::loadMore);
    // A Column makes a QVBoxLayout, so the cast holds. The layout starts as the more button and a
    // stretch, and showCards() inserts cards above the button.
    list_ = static_cast<QVBoxLayout*>(
        Column{Aligned{more_, Qt::AlignHCenter}, Stretch{}}.margins(16, 0, 16, 16).spacing(8).attachTo(content));
    scroll->setWidget(content);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        // Loads on within 40 pixels of the end: with a maximum of 1000, from 960 on. A value of 0
        // is left out because a maximum of 40 or less would otherwise count the top of the list as
        // its end.
        if (value > 0 && value >= scroll->verticalScrollBar()->maximum() - 40 && hasMore_ && !loading_) loadMore();
    });
    pages_->addWidget(scroll);

    // A null layout or widget adds nothing, so the row below the bar and the chips can be missing
    // without a gap in the code.
    Column{
        bar.host ? Item(bar.host) : Item(bar.row),
        belowBar ? Item(belowBar) : Item(nullptr),
        Row{search_}.margins(16, 8, 16, look_.filterKeys.empty() ? 8 : 4),
        chipsScroll,
        Stretched{pages_, 1},
    }
        .noMargins()
        .spacing(0)
        .attachTo(this);
}

// Reaches pure virtual methods through retranslate() and reload(), so it can run only once the
// derived list's own constructor is under way.
void DocumentListPage::start()
{
    retranslate();
    reload();
}

void DocumentListPage::retranslate()
{
    for (const auto& [key, chip] : chips_) chip->setText(chipText(key));
    more_->setText(QStringLiteral("…"));
    retranslateTexts();
    showEmpty();
    // The cards are made again from the items already held, without a new read. Before the first
    // page has arrived there is nothing to rebuild.
    if (everLoaded_) {
        QList<QFrame*> fresh;
        for (std::size_t i = 0; i < shownCount(); ++i) fresh << card(i);
        ListPages::replaceCards(list_, cards_, fresh);
        // The stretch and the more button stay last.
        list_->removeWidget(more_);
        // With three cards and the stretch the count is 4, so the button goes in at 3, between the
        // last card and the stretch.
        list_->insertWidget(list_->count() - 1, more_, 0, Qt::AlignHCenter);
        LeadingAlignment::apply(list_->parentWidget());
    }
}

void DocumentListPage::changeEvent(QEvent* event)
{
    // A language change can arrive before build(); a null new_ means there are no widgets to set
    // texts on.
    if (event->type() == QEvent::LanguageChange && new_) retranslate();
    QWidget::changeEvent(event);
}

QPushButton* DocumentListPage::chip(const QString& key) const
{
    const auto it = chips_.find(key);
    return it == chips_.end() ? nullptr : it->second;
}

QWidget* DocumentListPage::emptyState() const { return pages_->currentWidget() == empty_ ? empty_ : nullptr; }

QStringList DocumentListPage::emptyTexts() const
{
    if (pages_->currentWidget() != empty_) return {};
    QStringList out{emptyText_->text()};
    // isHidden() asks whether the hint itself was hidden, so the answer is right even while the
    // whole page is not on screen.
    if (!emptyHint_->isHidden()) out << emptyHint_->text();
    return out;
}

bool DocumentListPage::narrowed() const
{
    return !searchText_.isEmpty() || (!look_.filterKeys.empty() && filter_ != look_.filterKeys.front());
}

// Does not wait for a running load: the newer generation makes the older answer void.
void DocumentListPage::reload() { load(false); }

void DocumentListPage::loadMore()
{
    // The button and the scroll bar both lead here, and the check keeps them from asking for the
    // same page twice.
    if (!hasMore_ || loading_) return;
    load(true);
}

void DocumentListPage::chooseFilter(const QString& key)
{
    filter_ = key;
    // Every chip is set, not just the new one, so the row also follows a call from code and a
    // second click cannot uncheck the current chip.
    for (const auto& [k, chip] : chips_) chip->setChecked(k == key);
    reload();
}

void DocumentListPage::applySearch()
{
    stopSearchDelay_();
    // The same text is skipped only after a page has once arrived; after a failed first load,
    // applying it again serves as a retry.
    if (search_->text() == searchText_ && everLoaded_) return;
    searchText_ = search_->text();
    reload();
}

int DocumentListPage::beginLoad()
{
    loading_ = true;
    // The ring shows only until the first success. Later loads leave the present cards in view
    // until their answer comes.
    if (!everLoaded_) pages_->setCurrentIndex(0);
    return ++generation_;
}

void DocumentListPage::clearCards() { ListPages::replaceCards(list_, cards_, {}); }

void DocumentListPage::showCards(bool further)
{
    loading_ = false;
    everLoaded_ = true;
    // Starts after the cards already shown: with 50 cards and 80 items held, only cards 50 to 79
    // are made. For a first page, fetch() has called clearCards() before.
    for (std::size_t i = static_cast<std::size_t>(cards_.size()); i < shownCount(); ++i) {
        QFrame* c = card(i);
        list_->insertWidget(list_->indexOf(more_), c);
        cards_ << c;
    }
    hasMore_ = further;
    more_->setVisible(further);
    LeadingAlignment::apply(list_->parentWidget());
    showEmpty();
    pages_->setCurrentIndex(shownCount() == 0 ? 1 : 2);
    Q_EMIT loaded();
}

// Cards are cleared only when a page arrives, so a failed later load leaves the old ones standing,
// and hasMore_ keeps its value so that the next page can be asked for again. A failed first load
// moves to the empty state, or the ring would turn forever.
void DocumentListPage::loadFailed(const QString& message)
{
    loading_ = false;
    if (!everLoaded_) {
        showEmpty();
        pages_->setCurrentWidget(empty_);
    }
    SnackBar::showColored(this, loadErrorText(message), look_.errorColor);
    Q_EMIT loaded();
}
