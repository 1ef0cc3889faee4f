/*
 * Shows product variants, either for one template or for all of them, with search, category chips,
 * a grouped or flat view and CSV import. A background load fills listing_, the model turns it into
 * rows, and the delegate paints them. User actions change the listing or the model and then call
 * showListing(), which brings chips, view switch, banner, rows and visible page in line with the
 * current state. Pages opened from here trigger a new load when they are destroyed, as does a
 * successful import.
 */
#include "ui/catalog/product_variant_list_screen.h"

#include "core/catalog/catalog_accessors.h"
#include "core/catalog/product_sync_service.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/csv/csv_template_files.h"
#include "core/inventory/csv_import_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_screens.h"
#include "ui/catalog/product_thumbnails.h"
#include "ui/catalog/product_variant_list_model.h"
#include "ui/catalog/product_variant_row_delegate.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// Made without text, because retranslate() fills it in. The role is a dynamic property for the
// style sheet to select on.
QLabel* variantListLabel(QWidget* parent, const char* role)
{
    QLabel* label = PlainLabel::make(QString(), parent);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

}  // namespace

// The order matters: build() creates the model, the model's view options follow, and retranslate()
// then fills the texts and refreshes the rows before the first load starts.
ProductVariantListScreen::ProductVariantListScreen(std::optional<long long> templateId, Services services,
                                                   QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      templateId_(templateId)
{
    listing_.setTemplateId(templateId_);
    build();
    // One template opens as a flat list; all templates open grouped.
    model_->setGrouped(!templateId_);
    // This does not refresh the rows by itself; retranslate() below does. For a single template,
    // switching to the grouped view shows its group already open, while the full list starts with
    // closed groups.
    model_->setExpandedByDefault(templateId_.has_value());
    retranslate();
    loadProductVariants();
}

ProductVariantListScreen::~ProductVariantListScreen() = default;

void ProductVariantListScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("productVariantList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    banner_ = new QPushButton(this);
    banner_->setObjectName(QStringLiteral("parentBanner"));
    banner_->setIcon(MaterialIcons::icon(QStringLiteral("inventory_2"), 18, CatalogLook::kBlue));
    banner_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; text-decoration: underline;"
                                          " border: none; border-radius: 0; padding: 10px 16px; text-align: left; }")
                               .arg(CatalogLook::css(CatalogLook::kBlue, 0.1), CatalogLook::kBlue.name()));
    // Stays hidden until showListing() has a parent template to name, which the list of all
    // templates does not load.
    banner_->hide();
    connect(banner_, &QPushButton::clicked, this, &ProductVariantListScreen::navigateToParentTemplate);
    column->addWidget(banner_);
    column->addWidget(buildToolbar());
    column->addWidget(buildSearchPanel());

    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(16, 0, 16, 8);
    addIngredient_ = new QPushButton(actions);
    addIngredient_->setObjectName(QStringLiteral("addIngredientButton"));
    addIngredient_->setProperty("outlined", true);
    addIngredient_->setIcon(MaterialIcons::icon(QStringLiteral("restaurant_menu"), 18, CatalogLook::kBlue));
    actionRow->addWidget(addIngredient_);
    actionRow->addStretch(1);
    // Hides the whole strip, margins included, when no recipes screen is registered. This is
    // checked once, while building.
    actions->setVisible(ProductScreens::registered(QString::fromLatin1(ProductScreens::kRecipes)));
    connect(addIngredient_, &QPushButton::clicked, this, &ProductVariantListScreen::navigateToRecipes);
    column->addWidget(actions);

    body_ = new QStackedWidget(this);
    auto* waiting = new QWidget(body_);
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, waiting), 0, Qt::AlignCenter);
    thumbnails_ = new ProductThumbnails(services_.form.images, ProductVariantRowDelegate::kThumbnail, this);
    model_ = new ProductVariantListModel(listing_, this);
    // The delegate is given the listing, model and thumbnails by reference, so both objects above
    // have to exist first. The currency format is read through the callback at each call.
    delegate_ = new ProductVariantRowDelegate(
        listing_, *model_, *thumbnails_, [this](double amount) { return services_.currency.format(amount); }, this);
    list_ = CatalogListParts::rows(body_, QStringLiteral("productVariantRows"), model_, delegate_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { activateRow(index.row()); });
    // A picture that arrives late needs only a repaint: the rows are unchanged, so the model is
    // not reset and the scroll position stays.
    connect(thumbnails_, &ProductThumbnails::arrived, list_->viewport(), qOverload<>(&QWidget::update));

    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("emptyState"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* icon = new QLabel(empty_);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("apps"), 80, CatalogLook::kGrey));
    icon->setAlignment(Qt::AlignCenter);
    emptyTitle_ = variantListLabel(empty_, "heading");
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptySubtitle_ = variantListLabel(empty_, "secondary");
    emptySubtitle_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(icon);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptySubtitle_);
    emptyColumn->addStretch(1);

    // showListing() picks pages by number, so this order is fixed: 0 waiting, 1 rows, 2 empty.
    body_->addWidget(waiting);
    body_->addWidget(list_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);
}

QWidget* ProductVariantListScreen::buildToolbar()
{
    const CatalogListParts::Toolbar parts = CatalogListParts::toolbar(this);
    import_ = parts.import;
    refresh_ = parts.refresh;
    viewSwitch_ = new QToolButton(parts.bar);
    viewSwitch_->setObjectName(QStringLiteral("viewSwitch"));
    viewSwitch_->setProperty("plain", true);
    viewSwitch_->setIconSize(QSize(20, 20));
    // Index 0 puts the switch ahead of what the shared toolbar already holds.
    parts.row->insertWidget(0, viewSwitch_);
    connect(viewSwitch_, &QToolButton::clicked, this, &ProductVariantListScreen::toggleView);
    connect(import_, &QPushButton::clicked, this, &ProductVariantListScreen::showImportDialog);
    connect(refresh_, &QToolButton::clicked, this, &ProductVariantListScreen::loadProductVariants);
    return parts.bar;
}

QWidget* ProductVariantListScreen::buildSearchPanel()
{
    const CatalogListParts::SearchPanel parts =
        CatalogListParts::searchPanel(this, this, QStringLiteral("variantSearchField"), kSearchDelayMs);
    search_ = parts.field;
    searchDelay_ = parts.delay;
    // Typing is applied when the delay runs out; choosing a chip applies it at once through
    // chooseCategory().
    connect(searchDelay_, &QTimer::timeout, this, &ProductVariantListScreen::applySearch);
    // Each chip carries its category value as a property, which showListing() compares with the
    // listing's category. The chips keep the order of chipValues().
    for (const QString& value : ProductVariantListing::chipValues())
        chips_ << parts.addChip(QStringLiteral("chip_") + value, "value", value,
                                [this, value] { chooseCategory(value); });
    return parts.panel;
}

void ProductVariantListScreen::retranslate()
{
    search_->setPlaceholderText(L::in(this).productVariantsSearchHint());
    // Matched to the chips by position, so this array has to follow the order of chipValues() and
    // hold a label for each value there.
    const QString labels[] = {L::in(this).all(), L::in(this).categoryDrinks(), L::in(this).categoryFood(),
                              L::in(this).categoryDessert(), L::in(this).commonOther()};
    for (int i = 0; i < chips_.size(); ++i) chips_[i]->setText(labels[i]);
    import_->setText(L::in(this).importFromCsv());
    refresh_->setToolTip(L::in(this).refresh());
    addIngredient_->setText(L::in(this).productFormAddIngredient());
    emptyTitle_->setText(L::in(this).productVariantsEmptyTitle());
    emptySubtitle_->setText(L::in(this).addVariantsFromTemplate());
    delegate_->setTexts({});
    // The banner and the view switch's tooltip depend on the state as well as the language, so
    // they are set there.
    showListing();
}

// Can be called at any time after build(), as it derives everything from the listing, the model
// and the loading flag.
void ProductVariantListScreen::showListing()
{
    // The checked chip follows the listing's category rather than the click.
    for (QPushButton* chip : chips_) chip->setChecked(chip->property("value").toString() == listing_.category());
    const bool grouped = model_->grouped();
    // The icon and tooltip stand for the view a click leads to, not the current one: while
    // grouped, they offer the list.
    viewSwitch_->setIcon(MaterialIcons::icon(grouped ? QStringLiteral("view_list") : QStringLiteral("grid_view"), 20,
                                             CatalogLook::kBlue));
    viewSwitch_->setToolTip(grouped ? L::in(this).listView() : L::in(this).groupByTemplate());
    // Once a template has been read, parent_ is kept, so a later failed load leaves the banner in
    // place.
    if (parent_) {
        banner_->setText(L::in(this).variantEditProductBanner(parent_->name) + QStringLiteral("  →"));
        banner_->show();
    }
    model_->refresh();
    // Loading goes first, so an empty listing is not announced as empty before its data has
    // arrived.
    if (loading_)
        body_->setCurrentIndex(0);
    else
        body_->setCurrentIndex(listing_.shown().empty() ? 2 : 1);
}

// Reads templates and variants on a worker and applies them on the screen's side. Called at the
// start, by the refresh button, after a successful import and after an opened page has gone, so
// loads can overlap.
void ProductVariantListScreen::loadProductVariants()
{
    loading_ = true;
    // Numbers the load so that only the newest one ends the wait: with loads 1 and 2 running, the
    // end of 1 finds loadGeneration_ at 2 and leaves the waiting page up until 2 lands.
    const int generation = ++loadGeneration_;
    showListing();
    // What the worker hands back. A non-empty error marks a failure, and the other fields are then
    // ignored.
    struct Loaded {
        ProductVariantListing::Loaded listing;
        std::optional<Json> parent;
        QString error;
    };
    const auto apply = [this, generation](Loaded loaded) {
        if (loaded.error.isEmpty()) {
            if (loaded.parent) {
                // A parent row that cannot be converted costs only the banner's update; the
                // variants loaded with it are still shown.
                try {
                    parent_ = ProductTemplate::fromMap(*loaded.parent);
                } catch (const std::exception& e) {
                    Log::error(QStringLiteral("Error loading parent template: ") + PosError::displayOf(e));
                }
            }
            listing_.setLoaded(std::move(loaded.listing));
        } else {
            // The listing is not touched on failure, so the rows from an earlier load come back
            // once the wait ends.
            Log::error(QStringLiteral("Error loading variants: ") + loaded.error);
            SnackBar::showColored(this, L::in(this).errorLoadingVariants(loaded.error), CatalogLook::kRed);
        }
        if (generation == loadGeneration_) loading_ = false;
        showListing();
        // Emitted after failures too, so it tells that a load has ended, not that it succeeded.
        Q_EMIT variantsLoaded();
    };
    // Taken before the task starts, so that the worker captures the two services and the template
    // id but not this screen.
    ProductSyncService* products = &services_.form.products;
    SimpleDatabaseService* store = &services_.form.store;
    AsyncRun::run(
        this,
        [products, store, templateId = templateId_]() -> Loaded {
            Loaded loaded;
            try {
                std::vector<Json> templates;
                if (templateId) {
                    // One template: its row by id and its variants through the index.
                    loaded.parent = CatalogAccessors(*store).getProductById(*templateId);
                    // A template that is not found leaves the list empty. Its variants are still
                    // read, but the grouped view shows no group without a loaded template.
                    if (loaded.parent) templates.push_back(*loaded.parent);
                } else {
                    templates = products->getLocalProducts();
                }
                loaded.listing = ProductVariantListing::load(templates, products->getProductVariants(templateId));
                Log::debug(QStringLiteral("Loaded %1 templates and %2 variants (%3 skipped)")
                               .arg(templates.size())
                               .arg(loaded.listing.entries.size())
                               .arg(loaded.listing.skipped));
            } catch (const std::exception& e) {
                // Turned into text here, so failures reach apply() the same way as results.
                loaded.error = PosError::displayOf(e);
            }
            return loaded;
        },
        apply);
}

void ProductVariantListScreen::applySearch()
{
    // Drops a pending delay, so that the same text is not applied again when the timer would have
    // fired.
    searchDelay_->stop();
    // Unchanged text would only reset the model and redraw the same rows.
    if (search_->text() == listing_.query()) return;
    listing_.setQuery(search_->text());
    showListing();
}

void ProductVariantListScreen::chooseCategory(const QString& category)
{
    // Text still waiting for the delay is taken in first: with "tea" just typed and a chip
    // clicked, the rows are filtered by both.
    applySearch();
    listing_.setCategory(category);
    showListing();
}

void ProductVariantListScreen::toggleView()
{
    model_->setGrouped(!model_->grouped());
    // setGrouped() has already rebuilt the rows; this call is for the switch's icon and tooltip.
    showListing();
}

void ProductVariantListScreen::activateRow(int row)
{
    // Guards the row lookups below, which do not check their index.
    if (row < 0 || row >= model_->rowCount()) return;
    if (model_->rowAt(row).header) {
        // toggleGroup() refreshes the model itself, and nothing outside the rows changes, so
        // showListing() is not needed.
        model_->toggleGroup(model_->templateAt(row));
        return;
    }
    editVariant(model_->variantAt(row));
}

// Frames the screen and pushes it over this one. With this screen as the receiver, the reload
// connection ends when this screen is destroyed, so a page that goes later does not call into it.
void ProductVariantListScreen::openPage(QWidget* screen, MenuItem::TitleBuilder title, bool reloadAfter)
{
    OdooScaffold* page = OdooScaffold::push(
        this, screen, std::move(title),
        OdooScaffold::applicationOf(this, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)),
        services_.form.frame());
    // What the page changed shows once it has gone.
    if (page && reloadAfter) connect(page, &QObject::destroyed, this, &ProductVariantListScreen::loadProductVariants);
}

// Hands the edit screen a copy of the variant, because the reference points into the listing,
// whose contents the next load replaces.
void ProductVariantListScreen::editVariant(const ProductVariant& variant)
{
    const ProductScreens::Builder builder =
        ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kVariantEdit));
    if (!builder) return;
    // Building the screen can throw; the error is then shown as a message and the list stays
    // usable.
    try {
        ProductScreens::Request request;
        request.templateId = variant.productTmplId;
        request.productName = variant.name;
        request.variantId = variant.id;
        request.variant = variant;
        openPage(
            builder(request), [name = variant.name](const QObject*) { return name; }, true);
    } catch (const std::exception& e) {
        SnackBar::showColored(this, L::in(this).errorOpeningEditScreen(PosError::displayOf(e)), CatalogLook::kRed);
    }
}

void ProductVariantListScreen::navigateToParentTemplate()
{
    // Set only by a load for one template, so in the full list there is nothing to open.
    if (!parent_) return;
    openPage(
        new ProductTemplateFormScreen(*parent_, services_.form),
        [name = parent_->name](const QObject*) { return name; }, true);
}

void ProductVariantListScreen::navigateToRecipes()
{
    const ProductScreens::Builder builder = ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kRecipes));
    if (!builder) return;
    // The request is left empty, since the button belongs to the whole list and not to one
    // variant.
    openPage(
        builder(ProductScreens::Request{}), [](const QObject* c) { return L::in(c).menuRecipes(); }, true);
}

void ProductVariantListScreen::showImportDialog()
{
    // One import dialog at a time: while dialog_ is set, further clicks do nothing.
    if (dialog_) return;
    CatalogListParts::ImportTexts texts;
    texts.objectName = QStringLiteral("importVariantsDialog");
    texts.title = L::in(this).importVariants();
    texts.instructions = L::in(this).csvImportVariantInstructions();
    texts.requiredColumns = L::in(this).variantColumns();
    // Column names as they stand in the CSV file, so they are not translated.
    texts.optionalColumns = QStringLiteral(
        "default_code, barcode, list_price, standard_price, qty_available, attribute_values, image_1920");
    dialog_ = CatalogListParts::openImportDialog(
        this, texts, [this] { downloadTemplate(); },
        [this] {
            // Created on the first import and then reused, which also keeps it to one connection;
            // connecting at each start would reload the list several times after a later import.
            if (!importRunner_) {
                importRunner_ = services_.importRunner(this);
                connect(importRunner_, &CsvImportRunner::finished, this, [this](const CsvImportResult& result) {
                    // Any other outcome leaves the rows as they are.
                    if (result.success) loadProductVariants();
                });
            }
            importRunner_->start();
        });
}

void ProductVariantListScreen::downloadTemplate()
{
    CatalogListParts::downloadTemplate(this, QString::fromLatin1(CsvTemplateFiles::kProductVariants));
}

void ProductVariantListScreen::changeEvent(QEvent* event)
{
    // The texts are set in code, so a change of language or direction has to set them again; this
    // also rebuilds the rows.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}
