/*
 * Lets the user count stock in a table, save the counts as one adjustment, and exchange them as
 * CSV. listing_ holds the rows and the search; loads, searches and saves change it and then call
 * showItems, which refreshes the model, picks the visible page and updates the summary. Database
 * work runs through AsyncRun and returns to callbacks that touch the widgets. loadGeneration_
 * discards outdated loads, and saving_ blocks a second save while one runs. The constructor must
 * build the widgets before it sets texts or starts a load.
 */
#include "ui/inventory/stock_adjustment_screen.h"

#include "core/catalog/catalog_tables.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/csv/csv_template_files.h"
#include "core/data/simple_database_service.h"
#include "core/inventory/csv_import_service.h"
#include "core/inventory/stock_adjustment_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/users/access_rights.h"
#include "core/users/user_service.h"
#include "ui/catalog/access_denied_panel.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/csv_import_runner.h"
#include "ui/catalog/product_screens.h"
#include "ui/inventory/stock_adjustment_import_export_dialog.h"
#include "ui/inventory/stock_count_delegate.h"
#include "ui/inventory/stock_count_model.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

const char* const kInventoryApp = "inventory_app";

// The sheet the template download writes: a header and four sample rows.
const QString kStockCountTemplate = QStringLiteral(
    "product_id,variant_id,default_code,name,onhand_qty\n"
    "100,,,Sample Product 1,0\n"
    "101,,,Sample Product 2,0\n"
    ",200,,Sample Variant 1,0\n"
    ",201,,Sample Variant 2,0");

// Makes a label without text, since retranslate and showSummary fill it later. A null role or name
// just leaves that property unset.
QLabel* stockCountLabel(QWidget* parent, const char* role, const char* name = nullptr)
{
    QLabel* label = PlainLabel::make(QString(), parent);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The date-time of a save's notes: 2025-03-01 14:05:09.123.
QString countStamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

}  // namespace

// What a save hands back to the screen.
struct StockAdjustmentScreen::Saved {
    // The lines handed to the service, filled only when the save returned an id. finishSave takes
    // an empty vector to mean that nothing was adjusted.
    std::vector<StockCountLine> adjusted;
    // Can be empty even after a save that returned an id, so finishSave has fallback texts for it.
    std::optional<StockAdjustmentReport> report;
    // On-hand quantities read again after the save, for the rows that were sent.
    std::vector<StockCountListing::Refreshed> onHand;
};

// A product or variant id narrows the listing to that source and brings up the banner; with
// neither, the listing is loaded without such a limit. A user without the right gets the denied
// page, and nothing is read from the database.
StockAdjustmentScreen::StockAdjustmentScreen(Services services, std::optional<long long> productId,
                                             std::optional<long long> variantId, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      source_{productId, variantId, std::nullopt, std::nullopt}
{
    build();
    retranslate();
    const std::optional<User> user = services_.users.currentUser();
    if (!AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kRight))) {
        pages_->setCurrentWidget(denied_);
        // No load will run to clear this flag, so it is cleared here.
        loading_ = false;
        return;
    }
    loadInventoryItems();
    loadSourceData();
}

StockAdjustmentScreen::~StockAdjustmentScreen() = default;

// Creates the widgets without their translated texts, apart from the denied panel, which gets its
// texts here. The content page is added to pages_ first and so is the one shown unless the
// constructor switches to denied_.
void StockAdjustmentScreen::build()
{
    CatalogLook::followTheme(this, QStringLiteral("stockAdjustmentScreen"));
    pages_ = new QStackedWidget(this);
    Column{pages_}.noMargins().attachTo(this);

    auto* content = new QWidget(pages_);
    banner_ = new QPushButton(content);
    banner_->setObjectName(QStringLiteral("sourceBanner"));
    banner_->setIcon(MaterialIcons::icon(QStringLiteral("inventory_2"), 18, CatalogLook::kBlue));
    banner_->setLayoutDirection(layoutDirection());
    banner_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; text-decoration: underline;"
                                          " border: none; border-radius: 0; padding: 10px 16px; text-align: left; }")
                               .arg(CatalogLook::css(CatalogLook::kBlue, 0.1), CatalogLook::kBlue.name()));
    // Stays hidden until loadSourceData has found a product or variant to name.
    banner_->hide();
    connect(banner_, &QPushButton::clicked, this, &StockAdjustmentScreen::navigateToSource);
    QWidget* toolbar = buildToolbar();

    auto* searchRow = new QWidget(content);
    search_ = new QLineEdit(searchRow);
    search_->setObjectName(QStringLiteral("stockCountSearch"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    // Each change of the text filters again, and showItems follows because the filter alters the
    // visible rows, the empty state and both summary figures.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        listing_.setQuery(text);
        showItems();
    });
    Row{search_}.margins(16, 8, 16, 8).attachTo(searchRow);
    QWidget* summary = buildSummary();
    Column{banner_, toolbar, searchRow, summary, Stretched{buildBody(content), 1}}.noMargins().spacing(0).attachTo(
        content);
    pages_->addWidget(content);

    auto* denied = new AccessDeniedPanel(pages_);
    denied->setTexts(L::in(this).productTemplatesAccessDenied(), L::in(this).noPermissionAdjustStock());
    denied_ = denied;
    pages_->addWidget(denied_);
}

// Builds the three states of the list area. showItems chooses among them by index, so the order in
// which they are added at the end matters: 0 ring, 1 table, 2 empty text.
QWidget* StockAdjustmentScreen::buildBody(QWidget* parent)
{
    body_.pages = new QStackedWidget(parent);
    auto* waiting = new QWidget(body_.pages);
    Column{Aligned{new BusyRing(CatalogLook::kBlue, 32, waiting), Qt::AlignCenter}}.attachTo(waiting);

    // The model works on listing_ itself and is not told when it changes. Code that alters the
    // rows or the search has to call showItems afterwards, which refreshes the model.
    model_ = new StockCountModel(listing_, this);
    delegate_ = new StockCountDelegate(this);
    body_.table = new QTableView(body_.pages);
    QTableView* table = body_.table;
    table->setObjectName(QStringLiteral("stockCountRows"));
    table->setModel(model_);
    table->setItemDelegate(delegate_);
    // A cell opens for editing as soon as it becomes current or a key is typed, so counts can be
    // entered one after another without a double click.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->hide();
    // One fixed height for the rows spares the view from measuring them, which matters with a long
    // list.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(StockCountDelegate::kRowHeight);
    QHeaderView* header = table->horizontalHeader();
    // The mode for the whole header must come first, as it would otherwise overwrite the stretch
    // of the goods column. setModel must come earlier still, because the header has no sections to
    // address before that.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(StockCountModel::kGood, QHeaderView::Stretch);
    // The columns from kOnHand on get 116 pixels each, and the goods column takes the width that
    // remains.
    for (int c = StockCountModel::kOnHand; c < StockCountModel::kColumns; ++c) header->resizeSection(c, 116);
    header->setHighlightSections(false);
    // A changed count updates the figures only. Going through showItems would also refresh the
    // model, which an edit of one cell does not need.
    connect(model_, &StockCountModel::countChanged, this, &StockAdjustmentScreen::showSummary);

    body_.empty = new QWidget(body_.pages);
    body_.empty->setObjectName(QStringLiteral("emptyState"));
    auto* icon = MaterialIcons::label(body_.empty, QStringLiteral("inventory"), 80, CatalogLook::kGrey);
    body_.emptyText = stockCountLabel(body_.empty, "heading");
    body_.emptyText->setAlignment(Qt::AlignCenter);
    Column{Stretch{}, Aligned{icon, Qt::AlignCenter}, body_.emptyText, Stretch{}}.attachTo(body_.empty);

    body_.pages->addWidget(waiting);
    body_.pages->addWidget(table);
    body_.pages->addWidget(body_.empty);
    return body_.pages;
}

// Builds the row with save, import/export and refresh. The buttons get their texts and tooltip in
// retranslate.
QWidget* StockAdjustmentScreen::buildToolbar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 4);
    row->setSpacing(8);
    save_ = new QPushButton(bar);
    save_->setObjectName(QStringLiteral("saveAdjustmentsButton"));
    save_->setIcon(MaterialIcons::icon(QStringLiteral("save"), 18, QColor(Qt::white)));
    connect(save_, &QPushButton::clicked, this, &StockAdjustmentScreen::saveAdjustments);
    importExport_ = new QPushButton(bar);
    importExport_->setObjectName(QStringLiteral("importExportButton"));
    importExport_->setProperty("outlined", true);
    importExport_->setIcon(MaterialIcons::icon(QStringLiteral("import_export"), 18, CatalogLook::kBlue));
    connect(importExport_, &QPushButton::clicked, this, &StockAdjustmentScreen::showImportExportDialog);
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setProperty("plain", true);
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 20, CatalogLook::kBlue));
    connect(refresh_, &QToolButton::clicked, this, &StockAdjustmentScreen::loadInventoryItems);
    row->addWidget(save_);
    row->addWidget(importExport_);
    row->addStretch(1);
    row->addWidget(refresh_);
    return bar;
}

QWidget* StockAdjustmentScreen::buildSummary()
{
    auto* host = new QWidget(this);
    auto* outer = new QHBoxLayout(host);
    outer->setContentsMargins(16, 0, 16, 8);
    auto* card = new QFrame(host);
    card->setObjectName(QStringLiteral("inventorySummaryCard"));
    card->setProperty("card", true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(24);
    summary_.title = stockCountLabel(card, "heading");
    row->addWidget(summary_.title);
    row->addStretch(1);
    // Takes the two pointers by reference so that it fills the fields of summary_ directly;
    // retranslate later writes the caption and showSummary the value.
    const auto figure = [card, row](QLabel*& caption, QLabel*& value, const char* name) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        caption = stockCountLabel(card, "secondary");
        value = stockCountLabel(card, "heading", name);
        box->addWidget(caption, 0, Qt::AlignCenter);
        box->addWidget(value, 0, Qt::AlignCenter);
        row->addLayout(box);
    };
    figure(summary_.totalCaption, summary_.total, "totalValue");
    figure(summary_.itemsCaption, summary_.items, "itemsCount");
    outer->addWidget(card);
    return host;
}

// Sets every text that depends on the language or on the reading direction. It runs after build,
// again when the source record arrives, and on language or direction changes, so it must give the
// same result however often it is called.
void StockAdjustmentScreen::retranslate()
{
    save_->setText(L::in(this).saveAdjustments());
    importExport_->setText(L::in(this).importExport());
    refresh_->setToolTip(L::in(this).refresh());
    search_->setPlaceholderText(L::in(this).stockAdjustmentSearchHint());
    summary_.title->setText(L::in(this).inventorySummary());
    summary_.totalCaption->setText(L::in(this).totalValue());
    summary_.itemsCaption->setText(L::in(this).items());
    body_.emptyText->setText(L::in(this).noProductsFound());
    // The captions go by position, so their order has to match the model's columns.
    model_->setHeaders({L::in(this).product(), L::in(this).stockAdjustmentOnHand(), L::in(this).stockAdjustmentCount(),
                        L::in(this).sessionDetailsDifference(), L::in(this).unitCost(),
                        L::in(this).recipeTotalCostLabel()});
    // A variant takes precedence over a product. For a product named Tea the banner reads
    // "Product: Tea  →", and the arrow points left in a right-to-left layout. Before the record is
    // loaded there is no name to show, so the text is left alone.
    if (source_.variant || source_.product) {
        const QString name = source_.variant ? source_.variant->name : source_.product->name;
        banner_->setText((source_.variant ? QStringLiteral("Variant: ") : QStringLiteral("Product: ")) +
                         BidiText::ownDirection(name) + QStringLiteral("  ") +
                         (layoutDirection() == Qt::RightToLeft ? QStringLiteral("←") : QStringLiteral("→")));
    }
    // The total carries a translated currency symbol, so it has to be written again too.
    showSummary();
}

// Brings the view in line with listing_ and loading_. Call it after changing either of them; while
// loading_ is true the ring covers the rows, even if listing_ still holds earlier ones.
void StockAdjustmentScreen::showItems()
{
    model_->refresh();
    if (loading_)
        body_.pages->setCurrentIndex(0);
    else
        body_.pages->setCurrentIndex(listing_.shown().empty() ? 2 : 1);
    showSummary();
}

// Both figures cover the rows that pass the search, not the whole listing. A search that leaves 3
// of 50 rows shows 3 items and the value of those 3.
void StockAdjustmentScreen::showSummary()
{
    const QString symbol = L::in(this).currencyEGP();
    summary_.total->setText(
        BidiText::leftToRight(StockCountModel::twoDecimals(listing_.shownValue()) + QLatin1Char(' ') + symbol));
    summary_.items->setText(QString::number(listing_.shown().size()));
}

// Looks up the current user at each call, so a change of user or rights since the screen opened
// counts. It shows the refusal itself, and callers only have to return.
bool StockAdjustmentScreen::allowed()
{
    const std::optional<User> user = services_.users.currentUser();
    if (AccessRights::check(user ? &*user : nullptr, QString::fromLatin1(kRight))) return true;
    SnackBar::showColored(this, L::in(this).noPermissionAdjustStock(), CatalogLook::kRed);
    return false;
}

// Reads the listing again from the database for the same source. Pressing refresh during a load
// starts another one, and the higher generation makes the earlier result void.
void StockAdjustmentScreen::loadInventoryItems()
{
    loading_ = true;
    const int generation = ++loadGeneration_;
    showItems();
    Log::debug(QStringLiteral("Loading inventory items..."));
    SimpleDatabaseService* store = &services_.store;
    // The work gets the store pointer and copies of the ids, not this, so it does not touch the
    // widgets or source_.
    AsyncRun::run(
        this,
        [store, productId = source_.productId, variantId = source_.variantId] {
            return StockCountListing::load(*store, productId, variantId);
        },
        [this, generation](StockCountListing::Loaded loaded) {
            // A later load (a refresh pressed meanwhile) wins.
            if (generation != loadGeneration_) return;
            // Logged before the move below, which may leave the loaded items empty.
            Log::debug(
                QStringLiteral("Total items loaded: %1 (%2 not goods)").arg(loaded.items.size()).arg(loaded.skipped));
            listing_.setLoaded(std::move(loaded));
            // Must precede showItems, which would otherwise go on showing the ring.
            loading_ = false;
            showItems();
            Q_EMIT itemsLoaded();
        },
        [this, generation](const QString& error) {
            if (generation != loadGeneration_) return;
            Log::error(QStringLiteral("Error loading inventory items: ") + error);
            SnackBar::showColored(this, L::in(this).errorLoadingInventory(error), CatalogLook::kRed);
            // listing_ is not touched on failure, so rows from an earlier load come back into
            // view; on a first load the empty page shows. itemsLoaded is still emitted, so it
            // means that the load ended, not that it succeeded.
            loading_ = false;
            showItems();
            Q_EMIT itemsLoaded();
        });
}

// Reads the record behind the banner, apart from the listing, so either may arrive first. Without
// an id there is no source and the banner stays hidden.
void StockAdjustmentScreen::loadSourceData()
{
    if (!source_.productId && !source_.variantId) return;
    SimpleDatabaseService* store = &services_.store;
    struct Source {
        std::optional<Json> product;
        std::optional<Json> variant;
    };
    AsyncRun::run(
        this,
        [store, productId = source_.productId, variantId = source_.variantId] {
            Source source;
            // When both ids are given, only the variant is read. In the other branch productId
            // must hold a value, because the check at the top has ruled out that both are missing.
            if (variantId)
                source.variant = store->findRecord(CatalogTables::kVariants, *variantId);
            else
                source.product = store->findRecord(CatalogTables::kProducts, *productId);
            return source;
        },
        [this](Source source) {
            // Converting a record can throw. Catching it here leaves the source empty, so the
            // banner stays hidden while the count itself goes on working.
            try {
                if (source.variant) source_.variant = ProductVariant::fromMap(*source.variant);
                if (source.product) source_.product = ProductTemplate::fromMap(*source.product);
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("Error loading source data: ") + PosError::displayOf(e));
            }
            banner_->setVisible(source_.variant || source_.product);
            // source_ is filled only now, so this call is what gives the banner its text.
            retranslate();
        },
        [](const QString& error) { Log::error(QStringLiteral("Error loading source data: ") + error); });
}

// Opens the variant editor or the product form for the banner's record. Without a navigator, a
// registered builder or a productForm callback the click does nothing.
void StockAdjustmentScreen::navigateToSource()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    QWidget* screen = nullptr;
    QString name;
    if (source_.variant) {
        const ProductScreens::Builder builder =
            ProductScreens::builderFor(QString::fromLatin1(ProductScreens::kVariantEdit));
        if (!builder) return;
        ProductScreens::Request request;
        request.templateId = source_.variant->productTmplId;
        request.productName = source_.variant->name;
        request.variantId = source_.variant->id;
        request.variant = source_.variant;
        screen = builder(request);
        name = source_.variant->name;
    } else if (source_.product && services_.productForm) {
        screen = services_.productForm(*source_.product);
        name = source_.product->name;
    }
    // Reached with null when no source has loaded, when a product has no form callback, or when a
    // builder returned no screen.
    if (!screen) return;
    // The title function keeps its own copy of the name, as it can be called long after this
    // method has returned.
    navigator->push(new OdooScaffold([name](const QObject*) { return name; }, QString::fromLatin1(kInventoryApp),
                                     screen, services_.frame));
}

// Sends the counted lines to the service behind a busy dialog. Success ends in finishSave and
// failure in the error callback, and both have to clear saving_ and close the dialog, or no
// further save could start.
void StockAdjustmentScreen::saveAdjustments()
{
    // saving_ is tested first, so a second press during a save is ignored silently. It is set only
    // after the rights check, so a refusal does not block later tries.
    if (saving_ || !allowed()) return;
    saving_ = true;
    busy_ = new BusyDialog(this, L::in(this).savingAdjustments());
    busy_->open();
    std::vector<StockCountLine> lines = listing_.lines();
    Log::debug(QStringLiteral("Total items adjusted: %1").arg(lines.size()));
    // The notes are not translated: a save then stores, for example, "Stock Adjustment 2025-03-01
    // 14:05:09.123".
    const QString notes = QStringLiteral("Stock Adjustment ") + countStamp(Clock::now());
    SimpleDatabaseService* store = &services_.store;
    StockAdjustmentService* counts = &services_.counts;
    AsyncRun::run(
        this,
        [store, counts, lines = std::move(lines), notes]() {
            Saved outcome;
            // No id means that no adjustment was made. The outcome then stays empty, and
            // finishSave reports 0 updated items.
            const std::optional<long long> id = counts->process(lines, notes);
            if (id) {
                // Copied, not moved, because readOnHand still needs the lines.
                outcome.adjusted = lines;
                // The report and the on-hand quantities are read after process, so that the screen
                // shows what is stored and not what it expected to store.
                outcome.report = counts->getReportById(*id);
                outcome.onHand = StockCountListing::readOnHand(*store, lines);
            }
            return outcome;
        },
        [this](Saved outcome) { finishSave(std::move(outcome)); },
        [this](const QString& error) {
            // listing_ is left unchanged here, so the entered counts are still in the table for
            // another try.
            saving_ = false;
            if (busy_) busy_->finish();
            SnackBar::showColored(this, L::in(this).errorSavingAdjustments(error), CatalogLook::kRed);
            // Emitted after a failure as well as after a success, so listeners learn from it only
            // that the save has ended.
            Q_EMIT this->saved();
        });
}

// Runs for each save that raised no error, including one that adjusted nothing. It updates the
// rows from the stored quantities and does not load the whole listing again.
void StockAdjustmentScreen::finishSave(Saved outcome)
{
    saving_ = false;
    if (busy_) busy_->finish();
    // onHand is empty when nothing was adjusted, so there are no new quantities to take over in
    // that case.
    listing_.refreshAdjusted(outcome.onHand, Clock::now().toMSecsSinceEpoch());
    showItems();
    if (outcome.adjusted.empty()) {
        SnackBar::showColored(this, L::in(this).successfullyUpdatedItems(0), CatalogLook::kOrange);
    } else {
        // If the report could not be read back, the message uses the general word for an
        // adjustment and a value of 0, while the number of items still comes from the lines sent.
        const QString name = outcome.report ? outcome.report->name : L::in(this).adjustment();
        const QString value =
            outcome.report ? services_.currency.format(outcome.report->totalValueDifference) : QStringLiteral("0");
        SnackBar::showColored(this,
                              QStringLiteral("✅ ") + BidiText::leftToRight(name) + QStringLiteral(": ") +
                                  (L::in(this).itemsAdjustedValueDifference(
                                      static_cast<qint64>(outcome.adjusted.size()), BidiText::leftToRight(value))),
                              CatalogLook::kGreen);
    }
    Q_EMIT this->saved();
}

// Opens the dialog without waiting for it; the choice comes back through the chosen signal. While
// dialog_ is set a further press does nothing, so two dialogs cannot be stacked.
void StockAdjustmentScreen::showImportExportDialog()
{
    if (dialog_) return;
    auto* dialog = new StockAdjustmentImportExportDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &StockAdjustmentImportExportDialog::chosen, this,
            [this](StockAdjustmentImportExportDialog::Choice choice) {
                switch (choice) {
                    case StockAdjustmentImportExportDialog::Choice::downloadTemplate:
                        downloadTemplate();
                        break;
                    case StockAdjustmentImportExportDialog::Choice::importFromCsv:
                        importFromCsv();
                        break;
                    case StockAdjustmentImportExportDialog::Choice::exportToCsv:
                        exportToCsv();
                        break;
                }
            });
    dialog_ = dialog;
    dialog->open();
}

// Writes the rows that pass the current search, so a filtered table gives a filtered file. With no
// rows it shows a notice and creates no file.
void StockAdjustmentScreen::exportToCsv()
{
    if (listing_.shown().empty()) {
        SnackBar::showColored(this, L::in(this).noItemsToExport(), CatalogLook::kOrange);
        return;
    }
    const std::optional<QString> csv = CsvImportService::exportStockAdjustment(listing_.shownLines());
    // An empty result means that no CSV text was produced. Errors while writing the file arrive as
    // exceptions instead and are handled below.
    if (!csv) {
        SnackBar::showColored(this, L::in(this).exportFailedPlain(), CatalogLook::kRed);
        return;
    }
    try {
        // Hyphens stand in for the colons of the time, since Windows does not allow colons in file
        // names: stock_adjustment_2025-03-01T14-05-09.csv.
        const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
        const QString path = CsvTemplateFiles::writeToDownloads(
            QStringLiteral("stock_adjustment_") + stamp + QStringLiteral(".csv"), *csv);
        SnackBar::showColored(this, L::in(this).exportedTo(path), CatalogLook::kGreen, 3000);
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this, L::in(this).exportFailed(error), CatalogLook::kRed);
    }
}

// Starts the CSV import after checking the right again. The runner is made at the first import and
// kept for later ones.
void StockAdjustmentScreen::importFromCsv()
{
    if (!allowed()) return;
    if (!importRunner_) {
        // A factory passed in through the services replaces the standard runner. Summary and
        // signal are set up below for both kinds.
        if (services_.importRunner) {
            importRunner_ = services_.importRunner(this);
        } else {
            StockAdjustmentService* counts = &services_.counts;
            importRunner_ = new CsvImportRunner(
                this,
                [counts](const CsvFileSource& source, const CsvProgress& progress) {
                    return counts->importStockAdjustment(source, progress);
                },
                this);
        }
        importRunner_->setSummary([](const CsvImportResult& result) { return result.message; });
        // Connected only when the runner is created. Outside this block each import would add
        // another connection, and the third import would load the list three times.
        connect(importRunner_, &CsvImportRunner::finished, this, [this](const CsvImportResult& result) {
            // The import changes stored stock and not listing_, so a successful one needs a full
            // load. After a failed one the table stays as it is.
            if (result.success) loadInventoryItems();
        });
    }
    importRunner_->start();
}

// Writes the sample sheet under a fixed name.
void StockAdjustmentScreen::downloadTemplate()
{
    try {
        const QString path =
            CsvTemplateFiles::writeToDownloads(QStringLiteral("stock_adjustment_template.csv"), kStockCountTemplate);
        // The message stays until it is dismissed, which leaves time to read the path. OK has
        // nothing more to do, hence the empty callback.
        SnackBar::showColoredUntilDismissed(this, L::in(this).templateDownloadedTo(path), CatalogLook::kGreen,
                                            L::in(this).ok(), [] {});
    } catch (const std::exception& e) {
        const QString error = PosError::messageOf(e);
        SnackBar::showColored(this, L::in(this).templateDownloadFailed(error), CatalogLook::kRed);
    }
}

void StockAdjustmentScreen::changeEvent(QEvent* event)
{
    // A change of direction counts as well, because the banner's arrow depends on it.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}
