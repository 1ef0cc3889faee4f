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
    for (auto& f : work_) f.waitForFinished();
}

void DocumentListPage::build(QLayout* belowBar)
{
    using namespace LayoutBuilder;
    QFrame* barHost = buildActionBar();
    QLayout* bar = barHost ? barHost->layout() : Row{new_, Stretch{}, refresh_}.margins(16, 12, 16, 4).make();

    search_ = ListPages::searchField(
        this, kSearchDelayMs, [this] { applySearch(); }, stopSearchDelay_);
    search_->setObjectName(look_.searchFieldName);
    QScrollArea* chipsScroll = nullptr;
    if (!look_.filterKeys.empty()) {
        chipsScroll = ListPages::filterChips(this, look_.filterKeys, filter_, look_.accent, chips_,
                                             [this](const QString& key) { chooseFilter(key); });
    }

    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(look_.accent, pages_));
    pages_->addWidget(buildEmptyPage());
    pages_->addWidget(buildListPage());

    Column{
        barHost ? Item(barHost) : Item(bar),
        belowBar ? Item(belowBar) : Item(nullptr),
        Row{search_}.margins(16, 8, 16, look_.filterKeys.empty() ? 8 : 4),
        chipsScroll,
        Stretched{pages_, 1},
    }
        .noMargins()
        .spacing(0)
        .attachTo(this);
}

QFrame* DocumentListPage::buildActionBar()
{
    // On a card of its own when the look names one; else the buttons lie on the page.
    const bool onCard = !look_.actionBarName.isEmpty();
    QFrame* barHost = nullptr;
    if (onCard) {
        barHost = new QFrame(this);
        barHost->setObjectName(look_.actionBarName);
        barHost->setProperty("surface", QStringLiteral("card"));
    }
    QWidget* barParent = onCard ? static_cast<QWidget*>(barHost) : this;
    new_ = new QPushButton(barParent);
    new_->setObjectName(look_.newButtonName);
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    if (onCard) {
        new_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 4px; padding: 6px 14px; font-weight: 600; }")
                                .arg(look_.accent.name()));
    }
    refresh_ = new QToolButton(barParent);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, look_.iconColor));
    refresh_->setAutoRaise(true);
    connect(refresh_, &QToolButton::clicked, this, &DocumentListPage::reload);
    if (barHost) {
        using namespace LayoutBuilder;
        Row{new_, Stretch{}, refresh_}.margins(16, 8, 16, 8).attachTo(barHost);
    }
    return barHost;
}

QWidget* DocumentListPage::buildEmptyPage()
{
    using namespace LayoutBuilder;
    empty_ = new QWidget(pages_);
    empty_->setObjectName(look_.emptyName);
    QLabel* icon = MaterialIcons::label(empty_, look_.emptyIcon, 72, look_.iconColor);
    // The hint is made first: the text is the state's last label, as lists without a hint have it.
    emptyHint_ = PlainLabel::make({}, empty_, {}, true);
    emptyHint_->setProperty("role", QStringLiteral("secondary"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->hide();
    emptyText_ = PlainLabel::make({}, empty_, QStringLiteral("font-size: 16px;"), true);
    emptyText_->setAlignment(Qt::AlignCenter);
    Column{Stretch{}, Aligned{icon, Qt::AlignHCenter}, emptyText_, emptyHint_, Stretch{2}}.attachTo(empty_);
    return empty_;
}

QWidget* DocumentListPage::buildListPage()
{
    auto* scroll = ListPages::scrollArea(pages_);
    auto* content = new QWidget;
    more_ = new QPushButton(content);
    more_->setObjectName(look_.moreButtonName);
    more_->setFlat(true);
    more_->hide();
    connect(more_, &QPushButton::clicked, this, &DocumentListPage::loadMore);
    list_ = static_cast<QVBoxLayout*>(
        LayoutBuilder::Column{LayoutBuilder::Aligned{more_, Qt::AlignHCenter}, LayoutBuilder::Stretch{}}
            .margins(16, 0, 16, 16)
            .spacing(8)
            .attachTo(content));
    scroll->setWidget(content);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, scroll](int value) {
        if (value > 0 && value >= scroll->verticalScrollBar()->maximum() - 40 && hasMore_ && !loading_) loadMore();
    });
    return scroll;
}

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
    if (everLoaded_) {
        QList<QFrame*> fresh;
        for (std::size_t i = 0; i < shownCount(); ++i) fresh << card(i);
        ListPages::replaceCards(list_, cards_, fresh);
        // The stretch and the more button stay last.
        list_->removeWidget(more_);
        list_->insertWidget(list_->count() - 1, more_, 0, Qt::AlignHCenter);
        LeadingAlignment::apply(list_->parentWidget());
    }
}

void DocumentListPage::changeEvent(QEvent* event)
{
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
    if (!emptyHint_->isHidden()) out << emptyHint_->text();
    return out;
}

bool DocumentListPage::narrowed() const
{
    return !searchText_.isEmpty() || (!look_.filterKeys.empty() && filter_ != look_.filterKeys.front());
}

void DocumentListPage::reload() { load(false); }

void DocumentListPage::loadMore()
{
    if (!hasMore_ || loading_) return;
    load(true);
}

void DocumentListPage::chooseFilter(const QString& key)
{
    filter_ = key;
    for (const auto& [k, chip] : chips_) chip->setChecked(k == key);
    reload();
}

void DocumentListPage::applySearch()
{
    stopSearchDelay_();
    if (search_->text() == searchText_ && everLoaded_) return;
    searchText_ = search_->text();
    reload();
}

int DocumentListPage::beginLoad()
{
    loading_ = true;
    if (!everLoaded_) pages_->setCurrentIndex(0);
    return ++generation_;
}

void DocumentListPage::clearCards() { ListPages::replaceCards(list_, cards_, {}); }

void DocumentListPage::showCards(bool further)
{
    loading_ = false;
    everLoaded_ = true;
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
