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
constexpr int kHoldMs = 500;
constexpr int kMissingIdMs = 4000;
constexpr const char* kTemplatesRight = "product_templates";
constexpr const char* kDeleteRight = "products.delete";

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QLabel* plainLabel(QWidget* parent, const char* role = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

// A variant's product_tmpl_id that is this template's id as a number (a
// text "7" is not the number 7).
bool belongsTo(const Json& variant, long long templateId)
{
    const Json& id = JsonFields::valueOf(variant, "product_tmpl_id");
    if (id.is_number_integer()) return id.get<long long>() == templateId;
    if (id.is_number_float()) return id.get<double>() == static_cast<double>(templateId);
    return false;
}

QString wholeNumberText(const Json& value)
{
    if (!value.is_number()) return QStringLiteral("0");
    return QString::number(static_cast<long long>(std::llround(value.get<double>())));
}

}  // namespace

ProductTemplateListScreen::Services ProductTemplateListScreen::Services::of(
    const ProductTemplateFormScreen::Services& form)
{
    const CsvImportService imports(form.store, form.images, form.moves);
    return Services{form, form.currency,
                    [imports](QWidget* host) { return CsvImportRunner::productTemplates(host, imports); }};
}

ProductTemplateListScreen::ProductTemplateListScreen(Services services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services))
{
    build();
    retranslate();
    updateAccess();
    showListing();
    loadProductTemplates();
}

ProductTemplateListScreen::~ProductTemplateListScreen() = default;

// Building.

void ProductTemplateListScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("productTemplateList"));
    pages_ = new QStackedLayout(this);
    denied_ = new AccessDeniedPanel(this);
    content_ = new QWidget(this);
    pages_->addWidget(denied_);
    pages_->addWidget(content_);

    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildActionBar());
    column->addWidget(buildSearchPanel());

    body_ = new QStackedWidget(content_);
    auto* waiting = new QWidget(body_);
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, waiting), 0, Qt::AlignCenter);

    thumbnails_ = new ProductThumbnails(services_.form.images, ProductTemplateCardDelegate::kThumbnail, this);
    model_ = new ProductTemplateListModel(listing_, this);
    delegate_ = new ProductTemplateCardDelegate(
        listing_, *thumbnails_, [this](int row) -> const ProductTemplate& { return model_->templateAt(row); },
        [this](double amount) { return services_.currency.format(amount); }, this);
    list_ = CatalogListParts::rows(body_, QStringLiteral("productTemplateCards"), model_, delegate_);
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->viewport()->installEventFilter(this);
    connect(thumbnails_, &ProductThumbnails::arrived, list_->viewport(), qOverload<>(&QWidget::update));

    empty_ = buildEmptyState();
    body_->addWidget(waiting);
    body_->addWidget(list_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);

    holdTimer_ = new QTimer(this);
    holdTimer_->setSingleShot(true);
    holdTimer_->setInterval(kHoldMs);
    connect(holdTimer_, &QTimer::timeout, this, [this] {
        if (!heldId_) return;
        holdFired_ = true;
        pressAndHold(*heldId_);
    });
}

QWidget* ProductTemplateListScreen::buildActionBar()
{
    bars_ = new QStackedWidget(content_);
    bars_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Outside selection mode.
    const CatalogListParts::Toolbar parts = CatalogListParts::toolbar(bars_);
    QFrame* bar = parts.bar;
    import_ = parts.import;
    refresh_ = parts.refresh;
    new_ = new QPushButton(bar);
    new_->setObjectName(QStringLiteral("newTemplateButton"));
    new_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, Qt::white));
    new_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(CatalogLook::kBlue.name()));
    selectAll_ = new QPushButton(bar);
    selectAll_->setObjectName(QStringLiteral("selectAllButton"));
    selectAll_->setProperty("outlined", true);
    parts.row->insertWidget(0, new_);
    parts.row->insertWidget(parts.row->count() - 1, selectAll_);
    connect(new_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    connect(import_, &QPushButton::clicked, this, &ProductTemplateListScreen::showImportDialog);
    connect(selectAll_, &QPushButton::clicked, this, &ProductTemplateListScreen::selectAll);
    connect(refresh_, &QToolButton::clicked, this, &ProductTemplateListScreen::loadProductTemplates);

    // In selection mode: a blue bar.
    auto* selecting = new QFrame(bars_);
    selecting->setObjectName(QStringLiteral("selectionBar"));
    selecting->setStyleSheet(QStringLiteral("#selectionBar { background: %1; } #selectionBar QLabel { color: white;"
                                            " font-weight: 600; }")
                                 .arg(CatalogLook::kBlue.name()));
    auto* selectingRow = new QHBoxLayout(selecting);
    selectingRow->setContentsMargins(16, 8, 16, 8);
    selectedCount_ = plainLabel(selecting);
    selectedCount_->setObjectName(QStringLiteral("selectedCount"));
    deleteSelected_ = new QPushButton(selecting);
    deleteSelected_->setObjectName(QStringLiteral("deleteSelectedButton"));
    deleteSelected_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, Qt::white));
    deleteSelected_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                                  "QPushButton:disabled { background: %2; }")
                                       .arg(CatalogLook::kRed.name(), CatalogLook::css(Qt::white, 0.3)));
    cancelSelection_ = new QPushButton(selecting);
    cancelSelection_->setObjectName(QStringLiteral("cancelSelectionButton"));
    cancelSelection_->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: white;"
                       " border: 1px solid white; }"));
    selectingRow->addWidget(selectedCount_);
    selectingRow->addStretch(1);
    selectingRow->addWidget(deleteSelected_);
    selectingRow->addWidget(cancelSelection_);
    connect(deleteSelected_, &QPushButton::clicked, this, &ProductTemplateListScreen::bulkDelete);
    connect(cancelSelection_, &QPushButton::clicked, this, &ProductTemplateListScreen::cancelSelection);

    bars_->addWidget(bar);
    bars_->addWidget(selecting);
    return bars_;
}

QWidget* ProductTemplateListScreen::buildSearchPanel()
{
    const CatalogListParts::SearchPanel parts =
        CatalogListParts::searchPanel(content_, this, QStringLiteral("templateSearchField"), kSearchDelayMs);
    search_ = parts.field;
    searchDelay_ = parts.delay;
    chipsHost_ = parts.chipsHost;
    chipsRow_ = parts.chipsRow;
    connect(searchDelay_, &QTimer::timeout, this, &ProductTemplateListScreen::applySearch);
    return parts.panel;
}

QWidget* ProductTemplateListScreen::buildEmptyState()
{
    auto* empty = new QWidget(body_);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("inventory_2"), 80, CatalogLook::kGrey));
    icon->setAlignment(Qt::AlignCenter);
    emptyTitle_ = plainLabel(empty, "heading");
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptySubtitle_ = plainLabel(empty, "secondary");
    emptySubtitle_->setAlignment(Qt::AlignCenter);
    createTemplate_ = new QPushButton(empty);
    createTemplate_->setObjectName(QStringLiteral("createTemplateButton"));
    createTemplate_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; }").arg(CatalogLook::kBlue.name()));
    column->addWidget(icon);
    column->addWidget(emptyTitle_);
    column->addWidget(emptySubtitle_);
    column->addSpacing(12);
    column->addWidget(createTemplate_, 0, Qt::AlignCenter);
    column->addStretch(1);
    connect(createTemplate_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    return empty;
}

void ProductTemplateListScreen::retranslate()
{
    denied_->setTexts(L::in(this).productTemplatesAccessDenied(), L::in(this).productTemplatesAccessDeniedMessage());
    new_->setText(L::in(this).newButton());
    import_->setText(L::in(this).import_());
    selectAll_->setText(L::in(this).selectAll());
    refresh_->setToolTip(L::in(this).refresh());
    deleteSelected_->setText(L::in(this).productTemplatesDelete());
    cancelSelection_->setText(L::in(this).cancel());
    search_->setPlaceholderText(L::in(this).productTemplatesSearchHint());
    emptyTitle_->setText(L::in(this).productTemplatesEmptyTitle());
    emptySubtitle_->setText(L::in(this).productTemplatesEmptySubtitle());
    createTemplate_->setText(L::in(this).createTemplate());

    ProductTemplateCardDelegate::Texts texts;
    texts.id = L::in(this).idLabel();
    texts.qty = L::in(this).qtyLabel();
    texts.category = L::in(this).categoryLabel();
    texts.good = L::in(this).productFormProductTypeGood();
    texts.consumable = L::in(this).productFormConsumable();
    texts.service = L::in(this).productFormProductTypeService();
    texts.canBeSold = L::in(this).productFormCanBeSold();
    texts.canBePurchased = L::in(this).productFormCanBePurchased();
    delegate_->setTexts(texts);
    showChips();
    showBars();
    list_->viewport()->update();
    LeadingAlignment::apply(this);
}

bool ProductTemplateListScreen::accessDenied() const
{
    const std::optional<User> user = services_.form.users.currentUser();
    return !AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kTemplatesRight));
}

void ProductTemplateListScreen::updateAccess() { pages_->setCurrentWidget(accessDenied() ? denied_ : content_); }

// What the screen shows.

void ProductTemplateListScreen::showListing()
{
    model_->refresh();
    showBars();
    showBody();
}

void ProductTemplateListScreen::showChips()
{
    const QStringList& names = listing_.chips();
    bool same = chips_.size() == names.size();
    for (int i = 0; same && i < chips_.size(); ++i) same = chips_[i]->property("category").toString() == names[i];
    if (!same) {
        qDeleteAll(chips_);
        chips_.clear();
        for (const QString& name : names) {
            auto* chip = new QPushButton(chipsHost_);
            chip->setProperty("chip", true);
            chip->setProperty("category", name);
            chip->setCheckable(true);
            chip->setObjectName(QStringLiteral("categoryChip"));
            connect(chip, &QPushButton::clicked, this, [this, name] { chooseCategory(name); });
            chipsRow_->insertWidget(chipsRow_->count() - 1, chip);
            chips_ << chip;
        }
    }
    for (QPushButton* chip : chips_) {
        const QString name = chip->property("category").toString();
        chip->setText(name == QLatin1String(ProductTemplateListing::kAll) ? L::in(this).all() : name);
        chip->setChecked(name == listing_.category());
    }
}

void ProductTemplateListScreen::showBars()
{
    bars_->setCurrentIndex(listing_.selectionMode() ? 1 : 0);
    selectAll_->setVisible(!listing_.shown().empty());
    const bool ticked = listing_.selectionMode() && listing_.allShownSelected();
    selectAll_->setIcon(MaterialIcons::icon(
        ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"), 18, CatalogLook::kBlue));
    selectAll_->setProperty("ticked", ticked);
    const auto selected = static_cast<qint64>(listing_.selected().size());
    selectedCount_->setText(L::in(this).selectedCount(selected));
    deleteSelected_->setEnabled(!listing_.selected().empty());
}

void ProductTemplateListScreen::showBody()
{
    if (loading_)
        body_->setCurrentIndex(0);
    else
        body_->setCurrentIndex(listing_.shown().empty() ? 2 : 1);
}

// Loading and filtering.

void ProductTemplateListScreen::loadProductTemplates()
{
    loading_ = true;
    showBody();
    const int generation = ++loadGeneration_;
    struct Loaded {
        std::vector<ProductTemplateListing::Entry> entries;
        QStringList chips;
        QString error;
    };
    const auto apply = [this, generation](Loaded loaded) {
        if (loaded.error.isEmpty()) {
            listing_.setLoaded(std::move(loaded.entries), std::move(loaded.chips));
            showChips();
        } else {
            Log::error(QStringLiteral("Error loading templates: ") + loaded.error);
            SnackBar::showColored(this, L::in(this).errorLoadingTemplates(loaded.error), kListFailure);
        }
        if (generation == loadGeneration_) loading_ = false;
        showListing();
        Q_EMIT templatesLoaded();
    };
    SimpleDatabaseService* store = &services_.form.store;
    ProductSyncService* products = &services_.form.products;
    AsyncRun::run(
        this,
        [store, products]() -> Loaded {
            Loaded loaded;
            try {
                loaded.chips = ProductTemplateListing::chipsOf(store->readTable("product_categories"));
                loaded.entries = ProductTemplateListing::entriesOf(products->getLocalProducts());
            } catch (const std::exception& e) {
                loaded.error = PosError::messageOf(e);
            }
            return loaded;
        },
        apply);
}

void ProductTemplateListScreen::applySearch()
{
    searchDelay_->stop();
    if (search_->text() == listing_.query()) return;
    listing_.setQuery(search_->text());
    showListing();
}

void ProductTemplateListScreen::chooseCategory(const QString& category)
{
    applySearch();
    listing_.setCategory(category);
    showChips();
    showListing();
}

// Selection.

void ProductTemplateListScreen::selectAll()
{
    applySearch();
    listing_.selectAll();
    showBars();
    model_->repaint();
}

void ProductTemplateListScreen::toggleSelected(long long id)
{
    listing_.toggle(id);
    showBars();
    model_->repaint();
}

void ProductTemplateListScreen::pressAndHold(long long id)
{
    listing_.setSelected(id, true);
    showBars();
    model_->repaint();
}

void ProductTemplateListScreen::cancelSelection()
{
    listing_.leaveSelection();
    showBars();
    model_->repaint();
}

bool ProductTemplateListScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            holdFired_ = false;
            heldId_.reset();
            const QModelIndex index = list_->indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index.isValid()) {
                heldId_ = model_->templateAt(index.row()).id;
                if (heldId_) holdTimer_->start();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            holdTimer_->stop();
            if (mouse->button() == Qt::LeftButton && !holdFired_) onViewPressed(mouse->position().toPoint());
            holdFired_ = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProductTemplateListScreen::onViewPressed(const QPoint& point)
{
    const QModelIndex index = list_->indexAt(point);
    if (!index.isValid()) return;
    const QRect rect = list_->visualRect(index);
    const ProductTemplate product = model_->templateAt(index.row());
    const auto hit = delegate_->hitAt(rect, layoutDirection(), point);
    if (hit == ProductTemplateCardDelegate::Hit::none) return;
    if (listing_.selectionMode()) {
        if (product.id) toggleSelected(*product.id);
        return;
    }
    if (hit == ProductTemplateCardDelegate::Hit::menuButton) {
        QMenu* menu = itemMenu(product);
        const QRect button = delegate_->menuButtonRect(rect, layoutDirection());
        menu->popup(list_->viewport()->mapToGlobal(button.bottomLeft()));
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
    const auto add = [&](const QString& text, const char* action, const char* icon, const QColor& color) {
        QAction* a = menu->addAction(MaterialIcons::icon(QString::fromLatin1(icon), 18, color), LiteralText::of(text));
        a->setData(QString::fromLatin1(action));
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
    if (action == QLatin1String("edit"))
        openForm(product);
    else if (action == QLatin1String("variants"))
        showVariants(product);
    else if (action == QLatin1String("duplicate"))
        duplicateTemplate(product);
    else if (action == QLatin1String("archive"))
        archiveTemplate(product);
    else if (action == QLatin1String("delete"))
        deleteTemplate(product);
}

// Opening the form.

void ProductTemplateListScreen::openFramed(QWidget* screen, MenuItem::TitleBuilder title)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete screen;
        return;
    }
    if (watchedNavigator_ != navigator) {
        watchedNavigator_ = navigator;
        connect(navigator, &Navigator::pagesChanged, this, &ProductTemplateListScreen::onNavigatorChanged,
                Qt::UniqueConnection);
    }
    navigator->push(new OdooScaffold(
        std::move(title),
        OdooScaffold::applicationOf(this, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)), screen,
        services_.form.frame()));
    reloadWhenBack_ = true;
}

void ProductTemplateListScreen::onNavigatorChanged()
{
    // The page this list opened has closed (with whatever result): reload.
    Navigator* navigator = Navigator::of(this);
    if (!reloadWhenBack_ || !navigator || !navigator->top() || !navigator->top()->isAncestorOf(this)) return;
    reloadWhenBack_ = false;
    loadProductTemplates();
}

void ProductTemplateListScreen::openForm(std::optional<ProductTemplate> product)
{
    MenuItem::TitleBuilder title;
    if (product)
        title = [name = product->name](const QObject*) { return name; };
    else
        title = [](const QObject* c) { return L::in(c).newButton(); };
    openFramed(new ProductTemplateFormScreen(std::move(product), services_.form), std::move(title));
}

ProductTemplate ProductTemplateListScreen::duplicateOf(const ProductTemplate& product)
{
    ProductTemplate copy = product;
    copy.name = product.name + QStringLiteral(" (Copy)");
    if (product.defaultCode) copy.defaultCode = *product.defaultCode + QStringLiteral("_COPY");
    // A barcode belongs to one product: the copy starts without the
    // template's own and its units'.
    copy.barcode.reset();
    copy.uomBarcodes.clear();
    copy.id.reset();
    copy.odooId.reset();
    copy.externalId.reset();
    return copy;
}

void ProductTemplateListScreen::duplicateTemplate(const ProductTemplate& product) { openForm(duplicateOf(product)); }

// Archiving and deleting.

bool ProductTemplateListScreen::mayRemove()
{
    const std::optional<User> user = services_.form.users.currentUser();
    if (AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kDeleteRight))) return true;
    SnackBar::showColored(this, L::in(this).youDoNotHavePermissionToDeleteProducts(), kListFailure);
    return false;
}

void ProductTemplateListScreen::ask(const QString& title, const QString& text, const QString& confirmText,
                                    std::function<void()> yes)
{
    if (confirmation_) return;
    auto* dialog = new ConfirmationDialog(this, title, text, L::in(this).cancel(), confirmText, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, std::move(yes));
    confirmation_ = dialog;
    dialog->open();
}

void ProductTemplateListScreen::runRemoval(const QString& progressText, std::function<QString()> work,
                                           std::function<void(const QString& message, bool failed)> done)
{
    removing_ = true;
    busy_ = new BusyDialog(this, progressText);
    busy_->open();
    struct Result {
        QString message;
        QString error;
    };
    const auto apply = [this, done = std::move(done)](const Result& result) {
        if (busy_) busy_->finish();
        removing_ = false;
        done(result.error.isEmpty() ? result.message : result.error, !result.error.isEmpty());
        loadProductTemplates();
        Q_EMIT removalFinished();
    };
    AsyncRun::run(
        this,
        [work = std::move(work)]() -> Result {
            try {
                return Result{work(), QString()};
            } catch (const std::exception& e) {
                return Result{QString(), PosError::messageOf(e)};
            }
        },
        apply);
}

void ProductTemplateListScreen::archiveTemplate(const ProductTemplate& product)
{
    if (removing_ || !mayRemove()) return;
    ask(L::in(this).archiveProduct(), L::in(this).archiveProductConfirmation(quoted(product.name)),
        L::in(this).archive(), [this, product] {
            if (!product.id || !mayRemove()) return;
            SimpleDatabaseService* store = &services_.form.store;
            runRemoval(
                L::in(this).processing(),
                [store, id = *product.id] {
                    if (!ProductTemplateRemoval(*store).archive(id))
                        throw PosError(QStringLiteral("The product no longer exists"));
                    return QString();
                },
                [this, name = product.name](const QString& error, bool failed) {
                    if (failed)
                        SnackBar::showColored(this, L::in(this).errorPrefix() + error, kListFailure);
                    else
                        SnackBar::showColored(this, L::in(this).archivedNamed(quoted(name)), kListWarning);
                });
        });
}

void ProductTemplateListScreen::deleteTemplate(const ProductTemplate& product)
{
    if (removing_ || !mayRemove()) return;
    ask(L::in(this).deleteProductTemplate(), L::in(this).deleteProductTemplateConfirmation(quoted(product.name)),
        L::in(this).productTemplatesDelete(), [this, product] {
            if (!mayRemove()) return;
            if (!product.id) {
                SnackBar::showColored(this, L::in(this).cannotDeleteProductIdMissing(), kListFailure, kMissingIdMs);
                return;
            }
            SimpleDatabaseService* store = &services_.form.store;
            runRemoval(
                L::in(this).deletingProduct(),
                [store, id = *product.id] {
                    switch (ProductTemplateRemoval(*store).remove(id)) {
                        case ProductTemplateRemoval::Result::deleted:
                            return QStringLiteral("deleted");
                        case ProductTemplateRemoval::Result::archived:
                            return QStringLiteral("archived");
                        case ProductTemplateRemoval::Result::missing:
                            break;
                    }
                    throw PosError(QStringLiteral("The product no longer exists"));
                },
                [this, name = product.name](const QString& outcome, bool failed) {
                    if (failed)
                        SnackBar::showColored(this, L::in(this).failedToDelete(outcome), kListFailure);
                    else if (outcome == QLatin1String("archived"))
                        SnackBar::showColored(this, L::in(this).archivedBecauseReferred(quoted(name)), kListWarning);
                    else
                        SnackBar::showColored(this, L::in(this).successfullyDeletedNamed(quoted(name)), kListSuccess);
                });
        });
}

void ProductTemplateListScreen::bulkDelete()
{
    if (listing_.selected().empty() || removing_ || !mayRemove()) return;
    const std::vector<long long> ids = listing_.selected();
    ask(L::in(this).deleteProducts(), L::in(this).deleteProductsConfirmation(static_cast<qint64>(ids.size())),
        L::in(this).productTemplatesDelete(), [this, ids] {
            if (!mayRemove()) return;
            SimpleDatabaseService* store = &services_.form.store;
            auto partly = std::make_shared<bool>(false);
            // The words are taken here (a copy): the summary is written on the worker.
            const AppLocalizations texts = AppLocalizations::in(this);
            runRemoval(
                L::in(this).processing(),
                [store, ids, partly, texts] {
                    const ProductTemplateRemoval::Summary s = ProductTemplateRemoval(*store).removeAll(ids);
                    QString text;
                    if (s.deleted > 0) text += texts.bulkDeletedCount(s.deleted) + QLatin1Char(' ');
                    if (s.archived > 0) text += texts.bulkArchivedCount(s.archived) + QLatin1Char(' ');
                    if (s.failed > 0) text += texts.bulkFailedCount(s.failed);
                    *partly = s.failed > 0;
                    return text.trimmed();
                },
                [this, partly](const QString& message, bool failed) {
                    if (failed) {
                        SnackBar::showColored(this, L::in(this).errorPrefix() + message, kListFailure);
                        return;
                    }
                    SnackBar::showColored(this, message, *partly ? kListWarning : kListSuccess);
                    listing_.leaveSelection();
                    showBars();
                });
        });
}

// Variants.

void ProductTemplateListScreen::showVariants(const ProductTemplate& product)
{
    if (!product.id || dialog_) return;
    std::vector<Json> variants;
    try {
        for (Json& row : services_.form.products.getProductVariants(*product.id))
            if (belongsTo(row, *product.id)) variants.push_back(std::move(row));
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this, L::in(this).errorLoadingVariants(error), kListFailure);
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("templateVariantsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString heading = L::in(this).variantsFor(product.name);
    dialog->setWindowTitle(heading);
    CatalogLook::followTheme(dialog, QStringLiteral("templateVariantsDialog"), true);
    auto* column = new QVBoxLayout(dialog);
    auto* title = plainLabel(dialog, "title");
    title->setText(heading);
    column->addWidget(title);
    auto* scroll = new QScrollArea(dialog);
    scroll->setProperty("plain", true);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(300);
    scroll->setMinimumWidth(420);
    auto* rows = new QWidget(scroll);
    auto* rowsColumn = new QVBoxLayout(rows);
    if (variants.empty()) {
        auto* none = plainLabel(rows, "secondary");
        none->setObjectName(QStringLiteral("noVariantsText"));
        none->setText(L::in(this).posVariantNoResults());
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
        codes->setText(L::in(this).codeLabel() + QLatin1Char(' ') +
                       JsonFields::textOr(v, "default_code", QStringLiteral("N/A")) + QStringLiteral(" | ") +
                       L::in(this).barcodeLabel() + QLatin1Char(' ') +
                       JsonFields::textOr(v, "barcode", QStringLiteral("N/A")));
        left->addWidget(name);
        left->addWidget(codes);
        auto* right = new QVBoxLayout;
        auto* price = plainLabel(line, "fieldLabel");
        const Json& listPrice = JsonFields::valueOf(v, "list_price");
        price->setText(services_.currency.format(listPrice.is_number() ? listPrice.get<double>() : 0.0));
        auto* qty = plainLabel(line, "secondary");
        qty->setText(L::in(this).qtyCaption() + QLatin1Char(' ') +
                     wholeNumberText(JsonFields::valueOf(v, "qty_available")));
        right->addWidget(price, 0, Qt::AlignTrailing);
        right->addWidget(qty, 0, Qt::AlignTrailing);
        grid->addLayout(left, 1);
        grid->addLayout(right);
        rowsColumn->addWidget(line);
    }
    rowsColumn->addStretch(1);
    scroll->setWidget(rows);
    column->addWidget(scroll);
    auto* close = new QPushButton(L::in(this).buttonClose(), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignTrailing);
    LeadingAlignment::apply(dialog);
    dialog_ = dialog;
    dialog->open();
}

// The CSV import.

CsvImportRunner* ProductTemplateListScreen::importRunner()
{
    if (!importRunner_) {
        importRunner_ = services_.importRunner(this);
        connect(importRunner_, &CsvImportRunner::finished, this, [this](const CsvImportResult& result) {
            if (result.success) loadProductTemplates();
        });
    }
    return importRunner_;
}

void ProductTemplateListScreen::showImportDialog()
{
    if (dialog_) return;
    CatalogListParts::ImportTexts texts;
    texts.objectName = QStringLiteral("importProductsDialog");
    texts.title = L::in(this).importProducts();
    texts.instructions = L::in(this).csvImportInstructions();
    texts.requiredColumns = L::in(this).productTemplateColumns();
    texts.optionalColumns = QStringLiteral(
        "default_code, barcode, standard_price, categ_name, type, description, "
        "can_be_sold, can_be_purchased, qty_available, image_1920");
    dialog_ = CatalogListParts::openImportDialog(
        this, texts, [this] { downloadTemplate(); }, [this] { importFromCsv(); });
}

void ProductTemplateListScreen::importFromCsv() { importRunner()->start(); }

void ProductTemplateListScreen::downloadTemplate()
{
    CatalogListParts::downloadTemplate(this, QString::fromLatin1(CsvTemplateFiles::kProductTemplates));
}

void ProductTemplateListScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}

void ProductTemplateListScreen::showEvent(QShowEvent* event)
{
    // Rights may have changed while another page was on top.
    updateAccess();
    QWidget::showEvent(event);
}
