/*
 * Shows the product templates as a searchable list of cards from which they are opened,
 * duplicated, archived, deleted or imported. A press or a button leads through this screen to its
 * state object, which loads and removes and answers by signals or callbacks. The listing held by
 * that state is the one source for the rows, the category chips, the selection and both bars, so
 * an action changes the listing first and then redraws what depends on it. Forms open as pages on
 * the navigator, and the list loads again once it is back on top. Rights are checked when the
 * screen is built, whenever it is shown and around each removal.
 */
#include "ui/catalog/product_template_list_screen.h"

#include "core/catalog/product_sync_service.h"
#include "core/catalog/product_template_removal.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/csv/csv_template_files.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/users/access_rights.h"
#include "core/users/user_service.h"
#include "ui/catalog/access_denied_panel.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/csv_import_progress_dialog.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_template_card_delegate.h"
#include "ui/catalog/product_template_list_model.h"
#include "ui/catalog/product_thumbnails.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/confirmation_dialog.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/literal_text.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

using L = AppLocalizations;

const QColor& kListSuccess = CatalogLook::kGreen;
const QColor& kListFailure = CatalogLook::kRed;
const QColor& kListWarning = CatalogLook::kOrange;
// How long, in milliseconds, a card must be pressed before the press selects it instead of opening
// it.
constexpr int kHoldMs = 500;
constexpr int kMissingIdMs = 4000;
constexpr const char* kTemplatesRight = "product_templates";
// Asked for before archiving as well as before deleting.
constexpr const char* kDeleteRight = "products.delete";

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Labels here show names from the data, so the format is fixed to plain text: a label left to
// detect it would render a name such as "<b>Tea</b>" as markup. The role is a property that style
// sheets can select by.
QLabel* plainLabel(QWidget* parent, const char* role = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

// Anything but a number gives "0". A number is rounded to the nearest whole one, halves away from
// zero: 2.5 gives "3" and -2.5 gives "-3".
QString wholeNumberText(const Json& value)
{
    if (!value.is_number()) return QStringLiteral("0");
    return QString::number(static_cast<long long>(std::llround(value.get<double>())));
}

// The variants of a template in a dialog of their own: each with its name,
// codes, price and quantity, or a line that says there are none.
QDialog* templateVariantsDialog(QWidget* parent, const ProductTemplate& product, const std::vector<Json>& variants,
                                const CurrencyFormat& currency)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("templateVariantsDialog"));
    // The dialog deletes itself once closed, so the caller must not use the returned pointer after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString heading = L::in(parent).variantsFor(product.name);
    dialog->setWindowTitle(heading);
    CatalogLook::followTheme(dialog, QStringLiteral("templateVariantsDialog"), true);
    auto* column = new QVBoxLayout(dialog);
    auto* title = plainLabel(dialog, "title");
    title->setText(heading);
    column->addWidget(title);
    auto* scroll = new QScrollArea(dialog);
    scroll->setProperty("plain", true);
    // The inner widget follows the width of the scroll area, while the fixed height below keeps
    // the dialog equally tall for one variant or a hundred.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(300);
    scroll->setMinimumWidth(420);
    auto* rows = new QWidget(scroll);
    auto* rowsColumn = new QVBoxLayout(rows);
    if (variants.empty()) {
        auto* none = plainLabel(rows, "secondary");
        none->setObjectName(QStringLiteral("noVariantsText"));
        none->setText(L::in(parent).posVariantNoResults());
        rowsColumn->addWidget(none, 0, Qt::AlignCenter);
    }
    for (const Json& v : variants) {
        auto* line = new QFrame(rows);
        line->setObjectName(QStringLiteral("variantLine"));
        line->setProperty("box", true);
        auto* grid = new QHBoxLayout(line);
        auto* left = new QVBoxLayout;
        auto* name = plainLabel(line, "fieldLabel");
        name->setText(JsonFields::textOr(v, "name", QStringLiteral("Unnamed Variant")));
        auto* codes = plainLabel(line, "secondary");
        codes->setText(L::in(parent).codeLabel() + QLatin1Char(' ') +
                       JsonFields::textOr(v, "default_code", QStringLiteral("N/A")) + QStringLiteral(" | ") +
                       L::in(parent).barcodeLabel() + QLatin1Char(' ') +
                       JsonFields::textOr(v, "barcode", QStringLiteral("N/A")));
        left->addWidget(name);
        left->addWidget(codes);
        auto* right = new QVBoxLayout;
        auto* price = plainLabel(line, "fieldLabel");
        // The type is checked before reading, because get<double>() throws on a value that is not
        // a number; such a price is shown as zero.
        const Json& listPrice = JsonFields::valueOf(v, "list_price");
        price->setText(currency.format(listPrice.is_number() ? listPrice.get<double>() : 0.0));
        auto* qty = plainLabel(line, "secondary");
        qty->setText(L::in(parent).qtyCaption() + QLatin1Char(' ') +
                     wholeNumberText(JsonFields::valueOf(v, "qty_available")));
        right->addWidget(price, 0, Qt::AlignTrailing);
        right->addWidget(qty, 0, Qt::AlignTrailing);
        grid->addLayout(left, 1);
        grid->addLayout(right);
        rowsColumn->addWidget(line);
    }
    // Takes up the spare height, so that one or two lines stay at the top instead of spreading
    // over the whole area.
    rowsColumn->addStretch(1);
    scroll->setWidget(rows);
    column->addWidget(scroll);
    auto* close = new QPushButton(L::in(parent).buttonClose(), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignTrailing);
    LeadingAlignment::apply(dialog);
    return dialog;
}

// The presses on the cards' viewport: a click (a press let go before the
// hold) goes to clicked, a press held on a card with an id to held.
class TemplateCardPresses : public QObject {
public:
    TemplateCardPresses(QListView* view, ProductTemplateListModel* model, std::function<void(const QPoint&)> clicked,
                        std::function<void(long long id)> held)
        : QObject(view),
          view_(view),
          model_(model),
          clicked_(std::move(clicked)),
          held_(std::move(held)),
          timer_(new QTimer(this))
    {
        // One hold reports once, however long the button stays down.
        timer_->setSingleShot(true);
        timer_->setInterval(kHoldMs);
        connect(timer_, &QTimer::timeout, this, [this] {
            // The id can be gone although the timer still runs: a second press, such as one with
            // the right button, clears it without stopping the timer.
            if (!heldId_) return;
            // Set before the callback runs, so that the release which ends this hold is not taken
            // for a click as well.
            fired_ = true;
            held_(*heldId_);
        });
        // A scrolling view gets its mouse events on the viewport, so a filter on the view itself
        // would miss them.
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != view_->viewport()) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            fired_ = false;
            heldId_.reset();
            const QModelIndex index = view_->indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index.isValid()) {
                // The id is noted at the press and not at the timeout, since a reload during the
                // hold may put another template on this row. A template without an id starts no
                // timer, so its press can only end as a click.
                heldId_ = model_->templateAt(index.row()).id;
                if (heldId_) timer_->start();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Let go after 300 ms, the timer stops here and the click is reported. Let go after
            // 700 ms, the hold has already been reported at 500 ms and fired_ holds the click
            // back.
            timer_->stop();
            if (mouse->button() == Qt::LeftButton && !fired_) clicked_(mouse->position().toPoint());
            fired_ = false;
        }
        // The press is only watched, not consumed, so the view still handles it in its own way.
        return QObject::eventFilter(watched, event);
    }

private:
    QListView* view_;
    ProductTemplateListModel* model_;
    std::function<void(const QPoint&)> clicked_;
    std::function<void(long long id)> held_;
    QTimer* timer_;
    // The template under the current left press; empty when the press missed the cards or the card
    // has no id.
    std::optional<long long> heldId_;
    // True from the moment a hold is reported until the button is released or pressed again.
    bool fired_ = false;
};

}  // namespace

// The state is built from services_ and not from the parameter, which has been moved from by then.
// This needs services_ to be declared before state_ in the class.
ProductTemplateListScreen::ProductTemplateListScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      state_(services_.form.store, services_.form.products)
{
    // The order matters: the parts must exist before they are connected and given texts, and
    // loading comes last so that its signals find their handlers in place.
    build();
    connectParts();
    retranslate();
    pages_.stack->setCurrentWidget(accessDenied() ? pages_.denied : pages_.content);
    showListing();
    loadProductTemplates();
}

ProductTemplateListScreen::~ProductTemplateListScreen() = default;

// Building.

void ProductTemplateListScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("productTemplateList"));
    pages_.stack = new QStackedLayout(this);
    pages_.denied = new AccessDeniedPanel(this);
    pages_.content = new QWidget(this);
    pages_.stack->addWidget(pages_.denied);
    pages_.stack->addWidget(pages_.content);

    auto* column = new QVBoxLayout(pages_.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = ActionBar::make(pages_.content);
    column->addWidget(bar_.bars);
    search_.parts =
        CatalogListParts::searchPanel(pages_.content, this, QStringLiteral("templateSearchField"), kSearchDelayMs);
    column->addWidget(search_.parts.panel);

    pages_.body = new QStackedWidget(pages_.content);
    auto* waiting = new QWidget(pages_.body);
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, waiting), 0, Qt::AlignCenter);

    cards_.thumbnails = new ProductThumbnails(services_.form.images, ProductTemplateCardDelegate::kThumbnail, this);
    cards_.model = new ProductTemplateListModel(state_.listing(), this);
    // The delegate gets the template of a row and the text of a price through callbacks. Prices
    // are formatted anew at each call, so a changed currency shows at the next paint.
    cards_.delegate = new ProductTemplateCardDelegate(
        state_.listing(), *cards_.thumbnails,
        [this](int row) -> const ProductTemplate& { return cards_.model->templateAt(row); },
        [this](double amount) { return services_.currency.format(amount); }, this);
    cards_.view =
        CatalogListParts::rows(pages_.body, QStringLiteral("productTemplateCards"), cards_.model, cards_.delegate);
    // Lets the view measure one card and use that size for all, which keeps long lists quick. It
    // holds only as long as every card has the same size.
    cards_.view->setUniformItemSizes(true);
    cards_.view->setMouseTracking(true);

    empty_ = EmptyState::make(pages_.body);
    // Pages::showBody() picks these pages by number: 0 is the waiting ring, 1 the cards, 2 the
    // empty page. Adding them in another order would show the wrong page.
    pages_.body->addWidget(waiting);
    pages_.body->addWidget(cards_.view);
    pages_.body->addWidget(empty_.page);
    column->addWidget(pages_.body, 1);

    // No pointer is kept because the object makes the view its parent, and so lives exactly as
    // long as the view needs it.
    new TemplateCardPresses(
        cards_.view, cards_.model, [this](const QPoint& point) { onViewPressed(point); },
        [this](long long id) { pressAndHold(id); });
}

void ProductTemplateListScreen::connectParts()
{
    // An arriving picture changes no row, so painting the viewport again is enough. The overload
    // is spelled out because update() has several.
    connect(cards_.thumbnails, &ProductThumbnails::arrived, cards_.view->viewport(), qOverload<>(&QWidget::update));
    connect(bar_.add, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    connect(bar_.import, &QPushButton::clicked, this, &ProductTemplateListScreen::showImportDialog);
    connect(bar_.selectAll, &QPushButton::clicked, this, &ProductTemplateListScreen::selectAll);
    connect(bar_.refresh, &QToolButton::clicked, this, &ProductTemplateListScreen::loadProductTemplates);
    connect(bar_.deleteSelected, &QPushButton::clicked, this, &ProductTemplateListScreen::bulkDelete);
    connect(bar_.cancelSelection, &QPushButton::clicked, this, &ProductTemplateListScreen::cancelSelection);
    connect(search_.parts.delay, &QTimer::timeout, this, &ProductTemplateListScreen::applySearch);
    connect(empty_.create, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });

    // Only switches the visible page; the rows themselves are refreshed when loaded is raised.
    connect(&state_, &ProductTemplateListState::loadingChanged, this,
            [this] { pages_.showBody(state_.isLoading(), state_.listing().shown().empty()); });
    connect(&state_, &ProductTemplateListState::loaded, this, [this](const QString& error) {
        // An empty text means success. Only then are the chips brought up to date, as the
        // categories may have changed; after a failure they stay as they were. In both cases the
        // listing is shown and templatesLoaded goes out, so whoever waits for the end of a load
        // also hears of a failed one.
        if (error.isEmpty()) {
            search_.showChips(state_.listing(), L::in(this).all(),
                              [this](const QString& category) { chooseCategory(category); });
        } else {
            SnackBar::showColored(this, L::in(this).errorLoadingTemplates(error), kListFailure);
        }
        showListing();
        Q_EMIT templatesLoaded();
    });
    connect(&state_, &ProductTemplateListState::removalFinished, this, &ProductTemplateListScreen::removalFinished);
}

ProductTemplateListScreen::ActionBar ProductTemplateListScreen::ActionBar::make(QWidget* parent)
{
    // The parts are pointers to widgets that belong to the parent, so returning them by value
    // copies no widget.
    ActionBar parts;
    parts.bars = new QStackedWidget(parent);
    // Keeps the bars from growing beyond their preferred height, which leaves the spare height to
    // the list.
    parts.bars->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Outside selection mode.
    const CatalogListParts::Toolbar toolbar = CatalogListParts::toolbar(parts.bars);
    QFrame* bar = toolbar.bar;
    parts.import = toolbar.import;
    parts.refresh = toolbar.refresh;
    parts.add = new QPushButton(bar);
    parts.add->setObjectName(QStringLiteral("newTemplateButton"));
    parts.add->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    parts.add->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(CatalogLook::kBlue.name()));
    parts.selectAll = new QPushButton(bar);
    parts.selectAll->setObjectName(QStringLiteral("selectAllButton"));
    parts.selectAll->setProperty("outlined", true);
    toolbar.row->insertWidget(0, parts.add);
    // Places the button before the last item of the shared toolbar row. The count is taken after
    // the New button went in: a row of three items has four by now, so the button lands at index 3
    // and the former last item stays last.
    toolbar.row->insertWidget(toolbar.row->count() - 1, parts.selectAll);

    // In selection mode: a blue bar.
    auto* selecting = new QFrame(parts.bars);
    selecting->setObjectName(QStringLiteral("selectionBar"));
    // The background rule names the object, so that it fills the frame and not the widgets inside
    // it.
    selecting->setStyleSheet(QStringLiteral("#selectionBar { background: %1; } #selectionBar QLabel { color: white;"
                                            " font-weight: 600; }")
                                 .arg(CatalogLook::kBlue.name()));
    auto* selectingRow = new QHBoxLayout(selecting);
    selectingRow->setContentsMargins(16, 8, 16, 8);
    parts.selectedCount = plainLabel(selecting);
    parts.selectedCount->setObjectName(QStringLiteral("selectedCount"));
    parts.deleteSelected = new QPushButton(selecting);
    parts.deleteSelected->setObjectName(QStringLiteral("deleteSelectedButton"));
    parts.deleteSelected->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, Qt::white));
    parts.deleteSelected->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                                       "QPushButton:disabled { background: %2; }")
                                            .arg(CatalogLook::kRed.name(), CatalogLook::css(Qt::white, 0.3)));
    parts.cancelSelection = new QPushButton(selecting);
    parts.cancelSelection->setObjectName(QStringLiteral("cancelSelectionButton"));
    parts.cancelSelection->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: white;"
                       " border: 1px solid white; }"));
    selectingRow->addWidget(parts.selectedCount);
    selectingRow->addStretch(1);
    selectingRow->addWidget(parts.deleteSelected);
    selectingRow->addWidget(parts.cancelSelection);

    // ActionBar::show() relies on this order: index 0 is the ordinary bar, index 1 the one for
    // selection mode.
    parts.bars->addWidget(bar);
    parts.bars->addWidget(selecting);
    return parts;
}

ProductTemplateListScreen::EmptyState ProductTemplateListScreen::EmptyState::make(QWidget* parent)
{
    EmptyState parts;
    parts.page = new QWidget(parent);
    parts.page->setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(parts.page);
    // This stretch and the equal one at the end keep the block in the vertical middle.
    column->addStretch(1);
    auto* icon = new QLabel(parts.page);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("inventory_2"), 80, CatalogLook::kGrey));
    icon->setAlignment(Qt::AlignCenter);
    parts.title = plainLabel(parts.page, "heading");
    parts.title->setAlignment(Qt::AlignCenter);
    parts.subtitle = plainLabel(parts.page, "secondary");
    parts.subtitle->setAlignment(Qt::AlignCenter);
    parts.create = new QPushButton(parts.page);
    parts.create->setObjectName(QStringLiteral("createTemplateButton"));
    parts.create->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(CatalogLook::kBlue.name()));
    column->addWidget(icon);
    column->addWidget(parts.title);
    column->addWidget(parts.subtitle);
    column->addSpacing(12);
    column->addWidget(parts.create, 0, Qt::AlignCenter);
    column->addStretch(1);
    return parts;
}

// Runs at construction and again at each change of language or layout direction, so it sets every
// text anew and relies on no earlier one. The cards are painted and not made of widgets: their
// delegate gets its texts as one set, and the viewport has to be painted again afterwards.
void ProductTemplateListScreen::retranslate()
{
    pages_.denied->setTexts(L::in(this).productTemplatesAccessDenied(),
                            L::in(this).productTemplatesAccessDeniedMessage());
    bar_.add->setText(L::in(this).newButton());
    bar_.import->setText(L::in(this).import_());
    bar_.selectAll->setText(L::in(this).selectAll());
    bar_.refresh->setToolTip(L::in(this).refresh());
    bar_.deleteSelected->setText(L::in(this).productTemplatesDelete());
    bar_.cancelSelection->setText(L::in(this).cancel());
    search_.parts.field->setPlaceholderText(L::in(this).productTemplatesSearchHint());
    empty_.title->setText(L::in(this).productTemplatesEmptyTitle());
    empty_.subtitle->setText(L::in(this).productTemplatesEmptySubtitle());
    empty_.create->setText(L::in(this).createTemplate());

    ProductTemplateCardDelegate::Texts texts;
    texts.id = L::in(this).idLabel();
    texts.qty = L::in(this).qtyLabel();
    texts.category = L::in(this).categoryLabel();
    texts.good = L::in(this).productFormProductTypeGood();
    texts.consumable = L::in(this).productFormConsumable();
    texts.service = L::in(this).productFormProductTypeService();
    texts.canBeSold = L::in(this).productFormCanBeSold();
    texts.canBePurchased = L::in(this).productFormCanBePurchased();
    cards_.delegate->setTexts(texts);
    search_.showChips(state_.listing(), L::in(this).all(),
                      [this](const QString& category) { chooseCategory(category); });
    showBars();
    cards_.view->viewport()->update();
    LeadingAlignment::apply(this);
}

bool ProductTemplateListScreen::accessDenied() const
{
    // The user is read at each call, so a change of user counts from the next check on. With
    // nobody signed in, the rights check gets a null user.
    const std::optional<User> user = services_.form.users.currentUser();
    return !AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kTemplatesRight));
}

// What the screen shows.

void ProductTemplateListScreen::showListing()
{
    // This is the full redraw, for when the rows themselves have changed. Changes of the selection
    // use showBars() and repaint() instead, because a model reset also makes the view drop its
    // current item.
    cards_.model->refresh();
    showBars();
    pages_.showBody(state_.isLoading(), state_.listing().shown().empty());
}

void ProductTemplateListScreen::Search::showChips(const ProductTemplateListing& listing, const QString& allText,
                                                  const std::function<void(const QString& category)>& choose)
{
    // Chips are rebuilt only when the names differ in number or order. A click on a chip leads
    // back here through chooseCategory(), and a rebuild would delete the button whose signal is
    // still being delivered. Two chips against three names differ at once, without any comparison,
    // which also keeps names[i] within range.
    const QStringList& names = listing.chips();
    bool same = chips.size() == names.size();
    for (int i = 0; same && i < chips.size(); ++i) same = chips[i]->property("category").toString() == names[i];
    if (!same) {
        qDeleteAll(chips);
        chips.clear();
        // Each handler copies both the callback and its own name, since the references end with
        // this call and the loop while the chips live on.
        for (const QString& name : names)
            chips << parts.addChip(QStringLiteral("categoryChip"), "category", name, [choose, name] { choose(name); });
    }
    for (QPushButton* chip : chips) {
        // The property tells which category a chip stands for. Its text cannot, because the chip
        // for all categories shows a translated word.
        const QString name = chip->property("category").toString();
        chip->setText(name == QLatin1String(ProductTemplateListing::kAll) ? allText : name);
        // The mark follows the listing, even if the click has already switched the chip itself.
        chip->setChecked(name == listing.category());
    }
}

void ProductTemplateListScreen::showBars()
{
    bar_.show(state_.listing(), L::in(this).selectedCount(static_cast<qint64>(state_.listing().selected().size())));
}

void ProductTemplateListScreen::ActionBar::show(const ProductTemplateListing& listing, const QString& countText) const
{
    bars->setCurrentIndex(listing.selectionMode() ? 1 : 0);
    selectAll->setVisible(!listing.shown().empty());
    // Outside selection mode the box stays unticked, whatever is left in the selection.
    const bool ticked = listing.selectionMode() && listing.allShownSelected();
    selectAll->setIcon(MaterialIcons::icon(
        ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"), 18, CatalogLook::kBlue));
    selectAll->setProperty("ticked", ticked);
    selectedCount->setText(countText);
    // Selection mode alone is not enough: deleting needs at least one selected id.
    deleteSelected->setEnabled(!listing.selected().empty());
}

void ProductTemplateListScreen::Pages::showBody(bool loading, bool empty) const
{
    // Loading is asked first, because a list still waiting for its first rows is empty too and
    // would otherwise claim that there are no templates.
    if (loading)
        body->setCurrentIndex(0);
    else
        body->setCurrentIndex(empty ? 2 : 1);
}

// Filtering.

void ProductTemplateListScreen::applySearch()
{
    // Other actions call this directly without waiting for the delay. Stopping the timer spares a
    // second run for the same text.
    search_.parts.delay->stop();
    // A query already in force is not applied again, which avoids a needless reset of the rows.
    if (search_.parts.field->text() == state_.listing().query()) return;
    state_.listing().setQuery(search_.parts.field->text());
    showListing();
}

void ProductTemplateListScreen::chooseCategory(const QString& category)
{
    // Text still waiting for the search delay is applied first, so that the new category is
    // combined with what the field shows.
    applySearch();
    state_.listing().setCategory(category);
    search_.showChips(state_.listing(), L::in(this).all(), [this](const QString& c) { chooseCategory(c); });
    showListing();
}

// Selection.

void ProductTemplateListScreen::selectAll()
{
    // Brings the listing in line with the search field before anything is selected. Otherwise
    // cards that the typed text is about to filter out could be ticked as well.
    applySearch();
    state_.listing().selectAll();
    showBars();
    cards_.model->repaint();
}

void ProductTemplateListScreen::toggleSelected(long long id)
{
    state_.listing().toggle(id);
    showBars();
    cards_.model->repaint();
}

void ProductTemplateListScreen::pressAndHold(long long id)
{
    // Sets the mark instead of switching it, so holding a card that is already selected leaves it
    // selected.
    state_.listing().setSelected(id, true);
    showBars();
    cards_.model->repaint();
}

void ProductTemplateListScreen::cancelSelection()
{
    state_.listing().leaveSelection();
    showBars();
    cards_.model->repaint();
}

void ProductTemplateListScreen::onViewPressed(const QPoint& point)
{
    const QModelIndex index = cards_.view->indexAt(point);
    if (!index.isValid()) return;
    const QRect rect = cards_.view->visualRect(index);
    // A copy, because the steps below can change the listing or outlast this call, while a
    // reference would point into the listing.
    const ProductTemplate product = cards_.model->templateAt(index.row());
    // The layout direction is passed along because the parts of a card can change sides in
    // right-to-left layouts.
    const auto hit = cards_.delegate->hitAt(rect, layoutDirection(), point);
    if (hit == ProductTemplateCardDelegate::Hit::none) return;
    // In selection mode a hit on any part of the card, the menu button included, switches its
    // mark. A template without an id cannot be selected, so nothing happens to it.
    if (state_.listing().selectionMode()) {
        if (product.id) toggleSelected(*product.id);
        return;
    }
    if (hit == ProductTemplateCardDelegate::Hit::menuButton) {
        QMenu* menu = itemMenu(product);
        const QRect button = cards_.delegate->menuButtonRect(rect, layoutDirection());
        // The rectangle is in viewport coordinates and has to be mapped to the screen. popup()
        // returns at once, so the press is finished while the menu is still open, and the menu
        // deletes itself when it closes.
        menu->popup(cards_.view->viewport()->mapToGlobal(button.bottomLeft()));
        return;
    }
    openForm(product);
}

// The item menu.

QMenu* ProductTemplateListScreen::itemMenu(const ProductTemplate& product)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("templateItemMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Adds one entry. The choice is carried by the untranslated action name, so the language of
    // the text plays no part in handling it.
    const auto add = [&](const QString& text, const char* action, const char* icon, const QColor& color) {
        QAction* a = menu->addAction(MaterialIcons::icon(QString::fromLatin1(icon), 18, color), LiteralText::of(text));
        a->setData(QString::fromLatin1(action));
        // The action name and the product are copied into the handler, as the references end when
        // itemMenu() returns, before the user picks anything.
        connect(a, &QAction::triggered, this,
                [this, action = QString::fromLatin1(action), product] { handleMenuAction(action, product); });
    };
    add(L::in(this).archive(), "archive", "archive", CatalogLook::kOrange);
    add(L::in(this).duplicate(), "duplicate", "content_copy", CatalogLook::kBlue);
    add(L::in(this).productTemplatesDelete(), "delete", "delete", CatalogLook::kRed);
    menu->addSeparator();
    add(L::in(this).paymentMethodsEdit(), "edit", "edit", CatalogLook::kGrey);
    add(L::in(this).viewVariants(), "variants", "list", CatalogLook::kGrey);
    return menu;
}

void ProductTemplateListScreen::handleMenuAction(const QString& action, const ProductTemplate& product)
{
    // A name that matches none of these does nothing. Duplicating stores nothing by itself: it
    // opens the form on a copy, as for any other template.
    if (action == QLatin1String("edit"))
        openForm(product);
    else if (action == QLatin1String("variants"))
        showVariants(product);
    else if (action == QLatin1String("duplicate"))
        openForm(ProductTemplateListState::duplicateOf(product));
    else if (action == QLatin1String("archive"))
        archiveTemplate(product);
    else if (action == QLatin1String("delete"))
        deleteTemplate(product);
}

// Opening the form.

void ProductTemplateListScreen::openFramed(QWidget* screen, MenuItem::TitleBuilder title)
{
    Navigator* navigator = Navigator::of(this);
    // The function takes over the screen it is given. Without a navigator there is nowhere to show
    // it, so it is deleted here instead of being left behind.
    if (!navigator) {
        delete screen;
        return;
    }
    // Remembers which navigator is already connected, so that opening several forms one after
    // another does not add a connection each time and cause several reloads per return.
    if (opened_.navigator != navigator) {
        opened_.navigator = navigator;
        connect(navigator, &Navigator::pagesChanged, this, &ProductTemplateListScreen::onNavigatorChanged,
                Qt::UniqueConnection);
    }
    navigator->push(new OdooScaffold(
        std::move(title),
        OdooScaffold::applicationOf(this, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)), screen,
        services_.form.frame()));
    // Set after the push, so that a change of pages raised by the push itself is not taken for the
    // return to this list.
    opened_.reloadWhenBack = true;
}

void ProductTemplateListScreen::onNavigatorChanged()
{
    // The page this list opened has closed (with whatever result): reload.
    Navigator* navigator = Navigator::of(this);
    // Goes on only when the list is back in view: a page was opened from here, and the navigator's
    // top page is one that contains this list. While the form, or a page above it, is on top, the
    // flag stays set.
    if (!opened_.reloadWhenBack || !navigator || !navigator->top() || !navigator->top()->isAncestorOf(this)) return;
    // Cleared before loading, so that one return causes one reload.
    opened_.reloadWhenBack = false;
    loadProductTemplates();
}

void ProductTemplateListScreen::openForm(std::optional<ProductTemplate> product)
{
    // The title is made before the product is moved into the form, as the name could not be read
    // afterwards. A given template is titled by its own name, which is copied into the builder;
    // otherwise the title is the text of the New button.
    MenuItem::TitleBuilder title;
    if (product)
        title = [name = product->name](const QObject*) { return name; };
    else
        title = [](const QObject* c) { return L::in(c).newButton(); };
    openFramed(new ProductTemplateFormScreen(std::move(product), services_.form), std::move(title));
}

// Archiving and deleting.

bool ProductTemplateListScreen::mayRemove()
{
    const std::optional<User> user = services_.form.users.currentUser();
    if (AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kDeleteRight))) return true;
    // The refusal is explained here, so callers only have to stop.
    SnackBar::showColored(this, L::in(this).youDoNotHavePermissionToDeleteProducts(), kListFailure);
    return false;
}

void ProductTemplateListScreen::ask(const QString& title, const QString& text, const QString& confirmText,
                                    std::function<void()> yes)
{
    // A request made while a question is still open is dropped, not queued.
    if (open_.confirmation) return;
    auto* dialog = new ConfirmationDialog(this, title, text, L::in(this).cancel(), confirmText, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The screen is the context of the connection, so the answer is not acted on once the screen
    // is gone.
    connect(dialog, &QDialog::accepted, this, std::move(yes));
    open_.confirmation = dialog;
    // open() does not wait for the answer. Everything that depends on it must be in the callback,
    // not after the call to ask().
    dialog->open();
}

ProductTemplateListState::Removed ProductTemplateListScreen::behindProgress(const QString& progressText,
                                                                            ProductTemplateListState::Removed done)
{
    // The busy dialog opens while the callback is still being made, so this must be called just as
    // the removal starts. The returned callback finishes the dialog before it passes the result
    // on, which keeps the message from appearing behind it.
    open_.busy = new BusyDialog(this, progressText);
    open_.busy->open();
    return [this, done = std::move(done)](const ProductTemplateListState::Removal& removal) {
        if (open_.busy) open_.busy->finish();
        done(removal);
    };
}

void ProductTemplateListScreen::archiveTemplate(const ProductTemplate& product)
{
    // The right is checked twice: here, so that a user without it is not asked a pointless
    // question, and again after the confirmation, as the user or the rights may have changed while
    // the dialog was open.
    if (state_.isRemoving() || !mayRemove()) return;
    ask(L::in(this).archiveProduct(), L::in(this).archiveProductConfirmation(quoted(product.name)),
        L::in(this).archive(), [this, product] {
            if (!product.id || !mayRemove()) return;
            state_.archive(*product.id,
                           behindProgress(L::in(this).processing(), [this, name = product.name](const auto& removal) {
                               if (removal.failed())
                                   SnackBar::showColored(this, L::in(this).errorPrefix() + removal.error, kListFailure);
                               else
                                   SnackBar::showColored(this, L::in(this).archivedNamed(quoted(name)), kListWarning);
                           }));
        });
}

void ProductTemplateListScreen::deleteTemplate(const ProductTemplate& product)
{
    if (state_.isRemoving() || !mayRemove()) return;
    ask(L::in(this).deleteProductTemplate(), L::in(this).deleteProductTemplateConfirmation(quoted(product.name)),
        L::in(this).productTemplatesDelete(), [this, product] {
            if (!mayRemove()) return;
            // Nothing stored can be addressed without an id, so the user is told and the removal
            // is not started. The message is given its own time of 4000 ms.
            if (!product.id) {
                SnackBar::showColored(this, L::in(this).cannotDeleteProductIdMissing(), kListFailure, kMissingIdMs);
                return;
            }
            // A request to delete can end in three ways: it fails, the template is archived
            // because something still refers to it, or it is deleted. Archiving is told as a
            // warning, since the user asked for something else. The failure is tested first,
            // before the result is looked at.
            const auto said = [this, name = product.name](const ProductTemplateListState::Removal& removal) {
                if (removal.failed())
                    SnackBar::showColored(this, L::in(this).failedToDelete(removal.error), kListFailure);
                else if (removal.result == ProductTemplateRemoval::Result::archived)
                    SnackBar::showColored(this, L::in(this).archivedBecauseReferred(quoted(name)), kListWarning);
                else
                    SnackBar::showColored(this, L::in(this).successfullyDeletedNamed(quoted(name)), kListSuccess);
            };
            state_.remove(*product.id, behindProgress(L::in(this).deletingProduct(), said));
        });
}

void ProductTemplateListScreen::bulkDelete()
{
    // mayRemove() stands last because it shows a message when it refuses; an empty selection or a
    // running removal ends the call silently.
    if (state_.listing().selected().empty() || state_.isRemoving() || !mayRemove()) return;
    // The ids are copied when the question is put, so the number the user confirms and the
    // templates removed agree even if the selection changes in the meantime.
    const std::vector<long long> ids = state_.listing().selected();
    ask(L::in(this).deleteProducts(), L::in(this).deleteProductsConfirmation(static_cast<qint64>(ids.size())),
        L::in(this).productTemplatesDelete(), [this, ids] {
            if (!mayRemove()) return;
            const auto said = [this](const ProductTemplateListState::Removal& removal) {
                // When the run fails as a whole the selection is kept, so the same templates can
                // be tried again.
                if (removal.failed()) {
                    SnackBar::showColored(this, L::in(this).errorPrefix() + removal.error, kListFailure);
                    return;
                }
                const ProductTemplateRemoval::Summary& s = removal.summary;
                // Only counts above zero are mentioned. With 3 deleted, 0 archived and 1 failed,
                // the first and the last phrase are joined by a space; with 3 deleted alone,
                // trimmed() takes off the space left at the end. A single failure is enough to
                // turn the message into a warning.
                QString text;
                if (s.deleted > 0) text += L::in(this).bulkDeletedCount(s.deleted) + QLatin1Char(' ');
                if (s.archived > 0) text += L::in(this).bulkArchivedCount(s.archived) + QLatin1Char(' ');
                if (s.failed > 0) text += L::in(this).bulkFailedCount(s.failed);
                SnackBar::showColored(this, text.trimmed(), s.failed > 0 ? kListWarning : kListSuccess);
                // Reached even when some of the templates failed, as the message has already told
                // how many.
                state_.listing().leaveSelection();
                showBars();
            };
            state_.removeAll(ids, behindProgress(L::in(this).processing(), said));
        });
}

// Variants.

void ProductTemplateListScreen::showVariants(const ProductTemplate& product)
{
    // Variants are looked up by the template's id, so without one there is nothing to read. A
    // request is also dropped while a dialog is open or another read is running.
    if (!product.id || open_.dialog || state_.isReadingVariants()) return;
    state_.readVariants(
        *product.id,
        [this, product](const std::vector<Json>& variants) {
            // Another dialog opened while the variants were read: it stays.
            if (open_.dialog) return;
            QDialog* dialog = templateVariantsDialog(this, product, variants, services_.currency);
            // Noted so that neither a second variants dialog nor the import dialog opens on top of
            // this one.
            open_.dialog = dialog;
            dialog->open();
        },
        [this](const QString& error) {
            SnackBar::showColored(this, L::in(this).errorLoadingVariants(error), kListFailure);
        });
}

// The CSV import.

void ProductTemplateListScreen::showImportDialog()
{
    // Shares its pointer with the variants dialog, so at most one of the two is opened at a time.
    if (open_.dialog) return;
    CatalogListParts::ImportTexts texts;
    texts.objectName = QStringLiteral("importProductsDialog");
    texts.title = L::in(this).importProducts();
    texts.instructions = L::in(this).csvImportInstructions();
    texts.requiredColumns = L::in(this).productTemplateColumns();
    texts.optionalColumns = QStringLiteral(
        "default_code, barcode, standard_price, categ_name, type, description, "
        "can_be_sold, can_be_purchased, qty_available, image_1920");
    open_.dialog = CatalogListParts::openImportDialog(
        this, texts,
        [this] { CatalogListParts::downloadTemplate(this, QString::fromLatin1(CsvTemplateFiles::kProductTemplates)); },
        [this] {
            // The runner is made at the first import and kept, so finished is connected once.
            // Connecting at every start would load the list several times after a single import.
            if (!importRunner_) {
                importRunner_ = services_.importRunner(this);
                connect(importRunner_, &CsvImportRunner::finished, this, [this](const CsvImportResult& result) {
                    if (result.success) loadProductTemplates();
                });
            }
            importRunner_->start();
        });
}

void ProductTemplateListScreen::changeEvent(QEvent* event)
{
    // A change of direction needs the same work as a new language, because retranslate() also
    // applies the alignment again and repaints the cards.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

void ProductTemplateListScreen::showEvent(QShowEvent* event)
{
    // Rights may have changed while another page was on top.
    pages_.stack->setCurrentWidget(accessDenied() ? pages_.denied : pages_.content);
    QWidget::showEvent(event);
}
