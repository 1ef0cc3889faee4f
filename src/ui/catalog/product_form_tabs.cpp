/*
 * Runs a tab bar whose pages are placed, and if need be made, when first shown. slots_ follows the
 * tabs index by index, while made_ lists the pages that exist; showState() and validate() walk
 * made_ only, so a page not yet made has no say. A tab change goes through tabAt(), which makes
 * the page, to placePage(), which puts it into its scroll area.
 */
#include "ui/catalog/product_form_tabs.h"

#include "ui/catalog/product_form_tab.h"
#include "ui/widgets/literal_text.h"

#include <QScrollArea>
#include <QTabBar>

namespace {

// A tab's page scrolls when it is taller than the form.
QScrollArea* scrolling(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// A page waits in its scroll area, hidden and outside its layout, until its
// tab is first shown (placePage): a page that is not shown is neither styled
// nor laid out.
void park(QWidget* page, QScrollArea* scroll)
{
    page->setParent(scroll->viewport());
    page->hide();
}

void placePage(QTabWidget* tabs, int index, ProductFormTab* page)
{
    auto* scroll = qobject_cast<QScrollArea*>(tabs->widget(index));
    // A scroll area that has its widget was filled on an earlier visit.
    if (!scroll || scroll->widget()) return;
    scroll->setWidget(page);
    page->show();
}

}  // namespace

ProductFormTabs::ProductFormTabs(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("productFormTabs"));
    setDocumentMode(true);
    tabBar()->setUsesScrollButtons(true);
    tabBar()->setExpanding(false);
    tabBar()->setDrawBase(false);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(slots_.size())) placePage(this, index, tabAt(index));
    });
}

void ProductFormTabs::addFormTab(ProductFormTab* tab)
{
    // The slot comes before addTab(): the first tab added becomes current at once, and the
    // currentChanged handler looks its slot up by index.
    slots_.push_back({tab, nullptr, {}});
    auto* scroll = scrolling(this);
    park(tab, scroll);
    adopt(tab);
    const int index = addTab(scroll, LiteralText::of(tab->title()));
    if (index == currentIndex()) placePage(this, index, tab);
}

void ProductFormTabs::addLaterTab(Title title, std::function<ProductFormTab*()> make)
{
    slots_.push_back({nullptr, title, std::move(make)});
    addTab(scrolling(this), LiteralText::of(title(this)));
}

ProductFormTab* ProductFormTabs::tabAt(int index)
{
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.tab) return slot.tab;
    slot.tab = slot.make();
    park(slot.tab, qobject_cast<QScrollArea*>(widget(index)));
    adopt(slot.tab);
    // The page missed the edits made before it existed, so it reads them from the state now.
    slot.tab->showState();
    return slot.tab;
}

QList<ProductFormTab*> ProductFormTabs::formTabs()
{
    QList<ProductFormTab*> all;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) all << tabAt(i);
    return all;
}

void ProductFormTabs::adopt(ProductFormTab* tab)
{
    made_ << tab;
    connect(tab, &ProductFormTab::edited, this, [this, tab] {
        // The other pages are refreshed before the bar emits edited, so listeners find them
        // current. The sender is skipped, which leaves the fields being typed in alone.
        for (ProductFormTab* other : made_)
            if (other != tab) other->showState();
        Q_EMIT edited();
    });
}

void ProductFormTabs::showState()
{
    for (ProductFormTab* tab : made_) tab->showState();
}

bool ProductFormTabs::validate()
{
    bool valid = true;
    // validate() stands left of &&, so it also runs after a page has failed and all messages show
    // together.
    for (ProductFormTab* tab : made_) valid = tab->validate() && valid;
    return valid;
}

void ProductFormTabs::retranslate()
{
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        const Slot& slot = slots_[static_cast<std::size_t>(i)];
        setTabText(i, LiteralText::of(slot.tab ? slot.tab->title() : slot.title(this)));
    }
}
