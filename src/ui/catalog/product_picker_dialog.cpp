/*
 * Runs the picker around one listing: loading fills it, the search narrows it, taps tick its rows,
 * and showListing() then brings the add button, the rows and the visible page in line with it. The
 * model and the delegate read that same listing by reference, so a change to it must be followed
 * by showListing(). The widgets are built first, since retranslate() writes into them and itself
 * ends in showListing(). A choice is copied into chosen_ before accept(), so it is ready for the
 * caller when the dialog finishes.
 */
#include "ui/catalog/product_picker_dialog.h"

#include "core/catalog/catalog_accessors.h"
#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/product_picker_model.h"
#include "ui/catalog/product_picker_row_delegate.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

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

// The same value as the variant colour in the row delegate; each file keeps its own constant, so
// change both together.
const QColor kPickerPurple(0xFF9C27B0);

}  // namespace

ProductPickerDialog::ProductPickerDialog(bool multiSelect, Services services, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      multiSelect_(multiSelect)
{
    build();
    retranslate();
    loadProducts();
}

ProductPickerDialog::~ProductPickerDialog() = default;

// Creates the widgets without their texts; retranslate() fills those in, so the first showing and
// a later language change take the same path.
void ProductPickerDialog::build()
{
    // The name has to be set before the next line, which passes objectName() on.
    setObjectName(QStringLiteral("productPickerDialog"));
    CatalogLook::followTheme(this, objectName(), true);
    resize(600, 700);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("shopping_bag"), 28, kPickerPurple));
    title_ = PlainLabel::make(QString(), this);
    title_->setProperty("role", QStringLiteral("title"));
    newProduct_ = new QPushButton(this);
    newProduct_->setObjectName(QStringLiteral("newProductButton"));
    newProduct_->setProperty("outlined", true);
    newProduct_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, CatalogLook::kBlue));
    add_ = new QPushButton(this);
    add_->setObjectName(QStringLiteral("addItemsButton"));
    add_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(CatalogLook::kBlue.name()));
    add_->hide();
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setProperty("plain", true);
    close_->setIcon(MaterialIcons::icon(QStringLiteral("close"), 20, CatalogLook::kGrey));
    close_->setIconSize(QSize(20, 20));
    header->addWidget(icon);
    header->addWidget(title_, 1);
    header->addWidget(newProduct_);
    header->addWidget(add_);
    header->addWidget(close_);
    column->addLayout(header);
    connect(newProduct_, &QPushButton::clicked, this, &ProductPickerDialog::createNewProduct);
    connect(add_, &QPushButton::clicked, this, &ProductPickerDialog::addTicked);
    connect(close_, &QToolButton::clicked, this, &QDialog::reject);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("productSearchField"));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, CatalogLook::kGrey),
                       QLineEdit::LeadingPosition);
    column->addWidget(search_);
    searchDelay_ = new QTimer(this);
    // Single shot and restarted by each change of the text, so only a pause runs the search:
    // keystrokes at 0, 100 and 200 ms lead to one search at about 350 ms. The empty qOverload
    // picks the start() without arguments, which keeps the interval set here.
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(kSearchDelayMs);
    connect(search_, &QLineEdit::textChanged, searchDelay_, qOverload<>(&QTimer::start));
    connect(searchDelay_, &QTimer::timeout, this, &ProductPickerDialog::applySearch);

    body_ = new QStackedWidget(this);
    auto* waiting = new QWidget(body_);
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new BusyRing(CatalogLook::kBlue, 32, waiting), 0, Qt::AlignCenter);
    model_ = new ProductPickerModel(listing_, multiSelect_, this);
    // The amount is formatted at paint time through services_, and kept left to right so that its
    // sign, digits and currency hold their order in a right-to-left window.
    delegate_ = new ProductPickerRowDelegate(
        listing_, multiSelect_,
        [this](double amount) { return BidiText::leftToRight(services_.currency.format(amount)); }, this);
    list_ = CatalogListParts::rows(body_, QStringLiteral("productPickerRows"), model_, delegate_);
    // Holds because the delegate's size hint is the same for each row; a delegate with varying
    // heights would need this removed.
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { activateRow(index.row()); });

    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("emptyState"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    auto* inbox = new QLabel(empty_);
    inbox->setPixmap(MaterialIcons::pixmap(QStringLiteral("inbox"), 64, CatalogLook::kGrey));
    inbox->setAlignment(Qt::AlignCenter);
    emptyText_ = PlainLabel::make(QString(), empty_);
    emptyText_->setProperty("role", QStringLiteral("secondary"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(inbox);
    emptyColumn->addWidget(emptyText_);
    emptyColumn->addStretch(1);

    // The order matters: showListing() picks the pages by number, 0 for waiting, 1 for the rows
    // and 2 for the empty state.
    body_->addWidget(waiting);
    body_->addWidget(list_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);
}

// Needs the widgets of build(). It ends in showListing() because the add button's caption holds a
// translated text with the count, which is written there. The alignment is applied again because a
// change of layout direction comes through here too.
void ProductPickerDialog::retranslate()
{
    const QString title = multiSelect_ ? L::in(this).selectProducts() : L::in(this).selectProduct();
    setWindowTitle(title);
    title_->setText(title);
    newProduct_->setText(L::in(this).newProduct());
    close_->setToolTip(L::in(this).buttonClose());
    search_->setPlaceholderText(L::in(this).searchByNameOrCode());
    emptyText_->setText(L::in(this).noProductsFound());
    LeadingAlignment::apply(this);
    showListing();
}

void ProductPickerDialog::showListing()
{
    const qint64 ticked = static_cast<qint64>(listing_.ticked().size());
    add_->setVisible(multiSelect_ && ticked > 0);
    add_->setText(AppLocalizations::in(this).addItemsCount(ticked));
    model_->refresh();
    // Loading is tested first, so a list that is still empty shows the ring and not "no products
    // found". During a reload the ring also covers the rows that the listing still holds.
    if (loading_)
        body_->setCurrentIndex(0);
    else
        body_->setCurrentIndex(listing_.shown().empty() ? 2 : 1);
}

// Reads the products on a worker and hands them to the listing in the completion. It may be called
// again while a load is running; the generation number tells the newest load from older ones.
void ProductPickerDialog::loadProducts()
{
    loading_ = true;
    const int generation = ++loadGeneration_;
    showListing();
    struct Loaded {
        std::vector<ProductItem> items;
        QString error;
    };
    // The worker gets the store and not the dialog, so it touches neither the widgets nor the
    // listing. The store must outlive the run.
    SimpleDatabaseService* store = &services_.form.store;
    AsyncRun::run(
        this,
        [store]() -> Loaded {
            Loaded loaded;
            try {
                CatalogAccessors catalog(*store);
                loaded.items = ProductItem::listOf(catalog.getProducts(), catalog.getProductVariants(),
                                                   store->readTable("product_uom"));
            } catch (const std::exception& e) {
                // The failure travels back as a text in the result, so the completion still runs,
                // takes the ring away and emits productsLoaded().
                loaded.error = PosError::messageOf(e);
            }
            return loaded;
        },
        [this, generation](Loaded loaded) {
            // A failed load keeps what the list held before.
            if (loaded.error.isEmpty())
                listing_.setItems(std::move(loaded.items));
            else
                Log::error(QStringLiteral("Error loading products: ") + loaded.error);
            // Only the newest load ends the waiting: if load 2 starts while load 1 runs, load 1
            // comes back with 1 against 2 and the ring stays until load 2 is done.
            if (generation == loadGeneration_) loading_ = false;
            showListing();
            Q_EMIT productsLoaded();
        });
}

void ProductPickerDialog::applySearch()
{
    // A direct call may come while the delay is still running; stopping it saves a second run for
    // the same text.
    searchDelay_->stop();
    // A letter typed and deleted within the delay leaves the query as it was, and the rows are
    // then not reset for nothing.
    if (search_->text() == listing_.query()) return;
    listing_.setQuery(search_->text());
    showListing();
}

void ProductPickerDialog::activateRow(int row)
{
    // The row counts within the shown items, not within all that were loaded. The negative case is
    // tested before the cast, which would turn -1 into a huge unsigned number.
    if (row < 0 || static_cast<std::size_t>(row) >= listing_.shown().size()) return;
    const ProductItem& item = listing_.shownItem(static_cast<std::size_t>(row));
    if (!multiSelect_) {
        chosen_ = {item};
        accept();
        return;
    }
    // The tick lives in the listing and not in the view's selection, so it outlasts the model
    // reset that showListing() causes.
    listing_.toggle(item);
    showListing();
}

void ProductPickerDialog::addTicked()
{
    // The button is hidden while nothing is ticked, but this method is public and so guards
    // itself; accepting here with no ticks would report an empty choice.
    if (listing_.ticked().empty()) return;
    chosen_ = listing_.ticked();
    accept();
}

void ProductPickerDialog::createNewProduct()
{
    // The guarded pointer turns null when the page is destroyed, so a second page cannot be opened
    // while one exists, and the button works again afterwards.
    if (newProductPage_) return;
    Navigator* navigator = Navigator::of(this);
    // Checked before anything is built or hidden: without a navigator the picker simply stays
    // open.
    if (!navigator) return;
    auto* page = new OdooScaffold(
        [](const QObject* context) { return L::in(context).newProduct(); },
        OdooScaffold::applicationOf(this, QString::fromLatin1(ProductTemplateFormScreen::kApplicationId)),
        new ProductTemplateFormScreen(std::nullopt, services_.form), services_.form.frame());
    // The form saves in place and hands nothing back: whatever it made shows
    // once it has gone.
    connect(page, &QObject::destroyed, this, [this] {
        // The dialog is the context of this connection, so nothing runs here if the picker is
        // destroyed before the page.
        show();
        loadProducts();
    });
    newProductPage_ = page;
    hide();
    navigator->push(page);
}

void ProductPickerDialog::changeEvent(QEvent* event)
{
    // The direction counts as well as the language, since retranslate() also sets the alignment.
    // The base class still gets the event in either case.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) retranslate();
    QDialog::changeEvent(event);
}
