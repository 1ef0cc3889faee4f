/*
 * Holds the state of the selling screen and changes it on the UI thread, while catalogue reads and
 * filtering run through AsyncRun and order reads and writes through one save queue. A catalogue
 * load passes from loadProducts to applyCatalog and on to refilter; sequence and serial numbers
 * keep late results from replacing newer ones. A cart change is shown first by replaceOrder and
 * then stored by saveOrder, which brings back the line ids or an error that undoes the change.
 * start() comes first, as it reads the access right that the loads test.
 */
#include "core/till/vaxel_pos_screen_state.h"

#include "core/catalog/product_sync_service.h"
#include "core/checkout/line_tax.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/catalog_pull_feed.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/shifts/pos_session_service.h"
#include "core/till/add_to_cart_rules.h"
#include "core/till/cart_lines.h"
#include "core/till/order_save_queue.h"
#include "core/till/product_search.h"
#include "core/users/user_service.h"

#include <QScopeGuard>
#include <algorithm>
#include <map>
#include <set>

namespace {

// The category entry that means no filter by category. loadCategories puts it first in the bar and
// wantedFilter compares the selection with it, so both must use this same text.
constexpr const char* kAll = "All";

// Runs work on the order queue and hands its value (none after a failure)
// and the failure to apply on the UI thread.
template <typename T, typename Work, typename Apply>
void queued(OrderSaveQueue& queue, Work work, Apply apply)
{
    // Shared by the two callbacks: work fills it and apply reads it later. If work throws, the
    // assignment never happens and apply gets an empty value beside the error.
    auto result = std::make_shared<std::optional<T>>();
    queue.enqueue([result, work]() mutable { *result = work(); },
                  [result, apply](const std::optional<QString>& error) { apply(*result, error); });
}

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// The first entry per name, in the order first met; a later entry of a name
// takes the place of its id.
void putCategory(std::vector<std::pair<QString, long long>>& entries, const QString& name, long long id)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == name; });
    // The pairs (Food, 1), (Drinks, 2), (Food, 7) end as (Food, 7), (Drinks, 2): the name keeps
    // its place and the last id wins.
    if (it == entries.end()) {
        entries.emplace_back(name, id);
    } else {
        it->second = id;
    }
}

}  // namespace

VaxelPOSScreenState::VaxelPOSScreenState(Services services, QObject* parent)
    : QObject(parent),
      services_(services),
      catalog_(std::make_shared<TillCatalog>()),
      grid_(std::make_shared<const std::vector<std::size_t>>()),
      currencySymbol_(services.currency.symbol()),
      savedLines_(std::make_shared<std::map<long long, std::vector<PosOrderLine>>>()),
      saves_(std::make_unique<OrderSaveQueue>())
{
    // The empty grid counts as the answer to the starting filter, so refilter() finds nothing to
    // do until the text, the category or the catalogue changes.
    gridFilter_ = wantedFilter();
}

VaxelPOSScreenState::~VaxelPOSScreenState() = default;

bool VaxelPOSScreenState::hasRight(const QString& key) const { return services_.users.hasAccess(key); }

// The start-up, in this order: the branch stock is reloaded; its changes and
// those of the catalogue sync are followed from then on; the catalogue is
// loaded once (off the UI thread), with the on-hand quantities as stored: the
// start-up repairs keep them true to the stock moves, and each sale
// recomputes what it moved. Then the categories, the currency settings, the
// currency format, the open shift (with its drafts) and the scale settings
// are read; the search field takes the focus; the lines of the stored orders
// are checked ahead of the first sale, behind the read of the drafts (the
// first check after an upgrade reads every order, and the store checks them
// again where a save needs it). Nothing of it runs without pos_access.
void VaxelPOSScreenState::start()
{
    // A second call would connect the signals below twice, and each stock or catalogue change
    // would then load the products twice.
    if (started_) return;
    started_ = true;
    // The right is read here and kept: loadProducts, loadCategories and applicationResumed test
    // hasAccess_ instead of asking the user service again.
    hasAccess_ = services_.users.hasAccess(QStringLiteral("pos_access"));
    if (!hasAccess_) return;

    // The branch stock is read off the UI thread (an enrolled till holds a
    // figure per product) before its changes are followed: the catalogue load
    // after it reads what it brought.
    AsyncRun::run(
        this, [&stock = services_.stock] { stock.reload(); },
        [this] {
            // Connected before the load is begun: a change that arrives while it reads starts
            // another load, whose higher sequence number wins in applyCatalog.
            connect(&services_.stock, &StockCache::revisionChanged, this, &VaxelPOSScreenState::onStockChanged);
            connect(&services_.catalogPull, &CatalogPullFeed::revisionChanged, this,
                    &VaxelPOSScreenState::onCatalogChanged);
            loadProducts(false);
        });
    // From here on nothing waits for the stock reload above; the products follow once its second
    // callback has run, so the categories can be in place before there is a catalogue to filter.
    loadCategories();
    loadCurrencySettings();
    try {
        // A format that cannot be read is logged and goes no further, so the shift and the scale
        // settings below are still read.
        services_.currency.load();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Error loading currency format: ") + errorText(error));
    }
    loadCurrentSession();
    loadScaleSettings();
    Q_EMIT focusSearchRequested();
}

void VaxelPOSScreenState::applicationResumed()
{
    if (!hasAccess_) return;
    AsyncRun::run(
        this,
        [&store = services_.store]() -> std::optional<Fingerprint> {
            // The failure is turned into an empty value here, so that the callback below still
            // runs and can decide to reload.
            try {
                return fingerprintOf(store);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        },
        [this](const std::optional<Fingerprint>& now) {
            // Doubt counts as a change: the products are read again when the fingerprint could not
            // be taken, and when the last load failed and left none to compare with.
            if (!now || !loadedFingerprint_ || *now != *loadedFingerprint_) loadProducts(false);
        });
}

VaxelPOSScreenState::Fingerprint VaxelPOSScreenState::fingerprintOf(SimpleDatabaseService& store)
{
    // Counts and largest ids reveal added and deleted rows: deleting one of 10 rows and adding
    // another leaves the count at 10, but moves the largest id from 10 to 11. Editing a row moves
    // neither figure, which leaves that case to the write counts.
    return {store.countRecords("products"),      store.largestId("products"),  store.countRecords("product_variants"),
            store.largestId("product_variants"), store.writeCount("products"), store.writeCount("product_variants")};
}

void VaxelPOSScreenState::onStockChanged()
{
    loadCurrencySettings();
    try {
        services_.currency.load();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Error loading currency format: ") + errorText(error));
    }
    // Silent means that isLoading_ is not raised, so a change in the background does not put a
    // screen in use back into its loading state.
    loadProducts(true);
}

void VaxelPOSScreenState::onCatalogChanged()
{
    // The categories go first: loadProducts takes the filter as it stands at the call, and
    // wantedFilter looks up the selected category's id in the list read here.
    loadCategories();
    loadProducts(true);
}

// --- Catalogue ---

void VaxelPOSScreenState::loadProducts(bool silent)
{
    if (!hasAccess_) return;
    if (!silent && !isLoading_) {
        isLoading_ = true;
        Q_EMIT changed();
    }
    CatalogReader reader = catalogReader_;
    if (!reader) {
        // This reader runs off the UI thread. The default tax is worked out now, on the calling
        // thread, and travels by value; the services travel by reference and must outlive the
        // load.
        reader = [&products = services_.products, &store = services_.store, &stock = services_.stock,
                  &catalogPull = services_.catalogPull, defaultTax = TillCatalog::defaultTaxOf(services_.settings)] {
            // Never half of a catalogue pull: one being written is waited for.
            catalogPull.settle();
            return TillCatalog::load(products, store, stock, defaultTax);
        };
    }
    // The captures are evaluated at the call, so sequence numbers follow the order in which loads
    // begin, whatever order they end in. The filter may be out of date by the time the rows are
    // read; applyCatalog makes up for that.
    AsyncRun::run(
        this,
        [&store = services_.store, reader, sequence = ++loadsBegun_, filter = wantedFilter()] {
            LoadResult result;
            result.sequence = sequence;
            result.filter = filter;
            try {
                // Taken before the rows are read. A write that falls in between leaves an older
                // fingerprint, which costs one needless reload on the next resume; taken
                // afterwards, it would cover a change that the catalogue does not hold.
                result.fingerprint = fingerprintOf(store);
                result.catalog = std::make_shared<TillCatalog>(reader());
                // The first grid is worked out here too, over the whole catalogue, so that the UI
                // thread has only pointers to swap.
                result.grid = filtered(*result.catalog, filter, nullptr);
            } catch (const std::exception& error) {
                // The error travels inside the result instead of being thrown on, so applyCatalog
                // runs after a failure as well and ends the loading state.
                result.error = errorText(error);
            }
            return result;
        },
        [this](const LoadResult& result) { applyCatalog(result); });
}

void VaxelPOSScreenState::applyCatalog(const LoadResult& result)
{
    // A load begun before the one shown read older rows: it would bring
    // older figures back.
    if (result.sequence < loadApplied_) return;
    // When load 2 comes back before load 1, this becomes 2 and load 1 is then turned away by the
    // test above.
    loadApplied_ = result.sequence;
    // The serial is part of each filter, so a filter run still working on the replaced catalogue
    // no longer equals the wanted filter. Its indexes belong to the old product list and must not
    // reach grid_.
    ++catalogSerial_;
    // The catalogue replaced is freed on the thread pool: a hundred thousand
    // products take the UI thread a while to free.
    AsyncRun::run(
        this, [replaced = std::move(catalog_)]() mutable { replaced.reset(); }, [] {});
    // catalog_ was moved from and is null at this point, so both branches have to set it before
    // the patches and refilter() use it. A filter run under way keeps the old catalogue alive
    // through its own shared pointer.
    if (result.error) {
        const QString text = QStringLiteral("Error loading products: ") + *result.error;
        Log::info(text);
        catalog_ = std::make_shared<TillCatalog>();
        // With no fingerprint kept, the next applicationResumed() tries the load again.
        loadedFingerprint_.reset();
        grid_ = std::make_shared<const std::vector<std::size_t>>();
        tell(text, MessageKind::error);
    } else {
        catalog_ = result.catalog;
        loadedFingerprint_ = result.fingerprint;
        grid_ = result.grid;
    }
    // The filter was captured under the previous serial, but its grid belongs to the new
    // catalogue, hence the new stamp. If the text and category have not moved since, refilter()
    // below finds the filters equal and starts nothing.
    gridFilter_ = result.filter;
    gridFilter_.catalog = catalogSerial_;
    // What the till changed after this load began is not in what it read.
    std::erase_if(patches_, [&](const StockPatch& patch) { return patch.afterLoad < result.sequence; });
    // A patch made while load 3 was the newest one begun carries afterLoad 3. It is put on again
    // when load 3 arrives, since 3 < 3 is false, and is dropped when load 4 arrives, which began
    // after it.
    for (const StockPatch& patch : patches_) patchCatalog(patch.figures);
    ++catalogVersion_;
    isLoading_ = false;
    // The text or the category may have changed while it was read.
    refilter();
    Q_EMIT catalogLoaded();
    Q_EMIT changed();
}

void VaxelPOSScreenState::applyStockFigures(const SoldStock::Figures& figures)
{
    // This corrects the catalogue on the screen at once. The copy kept below serves a load still
    // reading, whose result would otherwise bring the old figures back.
    patchCatalog(figures);
    // Only a load still under way may have read the figures before them.
    if (loadsBegun_ > loadApplied_) patches_.push_back({loadsBegun_, figures});
    ++catalogVersion_;
    Q_EMIT changed();
}

void VaxelPOSScreenState::patchCatalog(const SoldStock::Figures& figures)
{
    for (const auto& [id, quantity] : figures.products) catalog_->setQuantity(id, quantity);
    for (const auto& [id, quantity] : figures.variants) catalog_->setVariantQuantity(id, quantity, services_.stock);
}

void VaxelPOSScreenState::loadCategories()
{
    if (!hasAccess_) return;
    try {
        std::vector<Json> rows;
        // A table that cannot be read is treated like an empty one, so the product categories
        // below take its place.
        try {
            rows = services_.store.readTable("pos_categories");
        } catch (const std::exception&) {
            rows.clear();
        }
        std::vector<std::pair<QString, long long>> entries;
        if (!rows.empty()) {
            using JsonFields::valueOf;
            const auto numberOr = [](const Json& row, const char* key, double fallback) {
                const Json& value = valueOf(row, key);
                return value.is_number() ? value.get<double>() : fallback;
            };
            // A missing sequence counts as 10 and a missing id as 0; rows equal in both keep the
            // table's order. Id 5 with sequence 10, id 3 without one and id 9 with sequence 1 come
            // out as 9, 3, 5.
            std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) {
                const double sa = numberOr(a, "sequence", 10);
                const double sb = numberOr(b, "sequence", 10);
                if (sa != sb) return sa < sb;
                return numberOr(a, "id", 0) < numberOr(b, "id", 0);
            });
            for (const Json& row : rows) {
                const Json& name = valueOf(row, "name");
                const auto id = JsonFields::lenientId(row, "id");
                const QString text = JsonText::toText(name);
                // A row needs both a name to show and an id to filter by; otherwise it is left out
                // of the bar.
                if (name.is_null() || text.isEmpty() || !id) continue;
                putCategory(entries, text, *id);
            }
        } else {
            for (const Json& row : services_.store.readTable("product_categories")) {
                const Json& name = JsonFields::valueOf(row, "name");
                const QString text = JsonText::toText(name);
                // These rows give no id to filter by. wantedFilter accepts ids from 1 up, so -1
                // leaves the filter with the name alone.
                if (!name.is_null() && !text.isEmpty()) putCategory(entries, text, -1);
            }
        }
        // The new list is built aside and put in place only after the reads have succeeded; an
        // exception on the way here leaves both members untouched.
        categoryIds_ = std::move(entries);
        categories_ = QStringList{QString::fromLatin1(kAll)};
        for (const auto& entry : categoryIds_) categories_.append(entry.first);
        ++catalogVersion_;
        // The selected name may now stand for another id, or for none, which changes the wanted
        // filter although the selection is the same.
        refilter();
        Q_EMIT changed();
    } catch (const std::exception&) {
        // The bar keeps its old entries.
    }
}

void VaxelPOSScreenState::setSelectedCategory(const QString& name)
{
    selectedCategory_ = name;
    refilter();
    Q_EMIT changed();
}

QString VaxelPOSScreenState::highlightedCategory() const
{
    // Only the highlight falls back. selectedCategory_ keeps its name, so the category lights up
    // again if a later reload brings it back.
    return categories_.contains(selectedCategory_) ? selectedCategory_ : QString::fromLatin1(kAll);
}

VaxelPOSScreenState::GridFilter VaxelPOSScreenState::wantedFilter() const
{
    // Describes the grid that the screen should be showing now, while gridFilter_ describes the
    // one it shows. Whatever decides which products appear has to be part of this value, or
    // refilter() will take an outdated grid for a current one.
    GridFilter filter;
    filter.search = searchQuery_.toLower();
    filter.category = selectedCategory_.toLower();
    filter.allCategories = selectedCategory_ == QLatin1String(kAll);
    const auto found = std::find_if(categoryIds_.begin(), categoryIds_.end(),
                                    [&](const auto& entry) { return entry.first == selectedCategory_; });
    if (found != categoryIds_.end() && found->second >= 1) filter.categoryId = found->second;
    filter.catalog = catalogSerial_;
    return filter;
}

bool VaxelPOSScreenState::isFiltering() const { return filterRunning_ || !(gridFilter_ == wantedFilter()); }

void VaxelPOSScreenState::refilter()
{
    const GridFilter wanted = wantedFilter();
    // One run at a time. With "c" being filtered, typing "co" and "col" returns here twice; when
    // "c" is back its result is thrown away and a single run for "col" begins.
    if (filterRunning_ || gridFilter_ == wanted) return;
    filterRunning_ = true;
    // A text that goes on from the shown one (the next letter typed) keeps
    // only products of the shown list.
    const GridList within = gridFilter_.narrowsTo(wanted) ? grid_ : nullptr;
    // The run holds its own share of the catalogue and of the list it narrows, so applyCatalog can
    // replace both members while it works.
    AsyncRun::run(
        this,
        [catalog = std::shared_ptr<const TillCatalog>(catalog_), wanted, within] {
            return filtered(*catalog, wanted, within);
        },
        [this, wanted](const GridList& visible) {
            filterRunning_ = false;
            // Compared with the filter wanted at this moment, not the one at the start, and the
            // catalogue's serial is compared with it. Only a result that still fits gets past this
            // test.
            if (!(wanted == wantedFilter())) {
                refilter();
                return;
            }
            grid_ = visible;
            gridFilter_ = wanted;
            Q_EMIT changed();
        },
        [this](const QString& error) {
            // The old grid stays. Starting again from here could repeat a lasting failure without
            // end, so the next call of refilter() makes the next attempt.
            filterRunning_ = false;
            Log::error(QStringLiteral("Error filtering products: ") + error);
        });
}

VaxelPOSScreenState::GridList VaxelPOSScreenState::filtered(const TillCatalog& catalog, const GridFilter& filter,
                                                            const GridList& within)
{
    // Prepared once for the pass and shared by the tests of all products.
    const ProductSearch::Text search(filter.search);
    const auto& products = catalog.products();
    auto visible = std::make_shared<std::vector<std::size_t>>();
    const auto keep = [&](std::size_t i) {
        if (ProductSearch::matches(products[i], filter.allCategories, filter.category, filter.categoryId, search))
            visible->push_back(i);
    };
    // The narrower list already holds every product that can match, in catalogue order, so only
    // its entries are tested again and the order is kept.
    if (within) {
        for (const std::size_t i : *within) keep(i);
    } else {
        // Without a text or a category the whole catalogue is expected to stay, so room is made
        // for it at once; otherwise the list starts small and grows as needed.
        visible->reserve(search.text.isEmpty() && filter.allCategories ? products.size() : 256);
        for (std::size_t i = 0; i < products.size(); ++i) keep(i);
    }
    return visible;
}

bool VaxelPOSScreenState::GridFilter::narrowsTo(const GridFilter& next) const
{
    // Going from "co" to "cola" narrows, going back does not, and an empty text narrows to any
    // other. This relies on a product that matches the longer text also matching its beginning,
    // which a change to ProductSearch::matches has to preserve.
    return next.search.startsWith(search) && next.category == category && next.allCategories == allCategories &&
           next.categoryId == categoryId && next.catalog == catalog;
}

// The pointer must not be kept: applyCatalog lets go of the catalogue it was looked up in.
const TillProduct* VaxelPOSScreenState::findProductData(long long id) const { return catalog_->findById(id); }

// --- Search field ---

bool VaxelPOSScreenState::searchTextChanged(const QString& text)
{
    // True means that the text was a complete code and its product went to the cart; false means
    // that it is now the search text. Case and outer spaces matter only to neither lookup nor
    // code, while the search keeps the text as typed.
    const QString code = text.toLower().trimmed();
    if (!code.isEmpty()) {
        // The product is copied out of the catalogue, so it stays valid even if a new catalogue is
        // applied before addToCart returns. The lookups run from product to unit to variant, and
        // the first hit decides.
        std::optional<TillProduct> found;
        AddOptions options;
        if (const auto index = catalog_->findByBarcodeOrCode(code)) {
            found = catalog_->at(*index);
        } else if (const auto unit = catalog_->findByUnitBarcode(code)) {
            found = catalog_->at(unit->index);
            // A unit's own barcode also says which unit is sold; addSimple prefers this one to the
            // product's usual unit.
            options.selectedUomId = unit->uomId;
            options.selectedUomName = unit->uomName;
        } else if (const auto variant = catalog_->findVariantByBarcodeOrCode(code)) {
            found = catalog_->at(variant->index);
            options.variant = variant->variant;
        }
        // A code that begins a longer one may be only the start of what the
        // cashier is typing: it is added on Enter, or once nothing longer fits.
        if (found && !catalog_->isPrefixOfLongerCode(code)) {
            // With the codes 123 and 1234 in the catalogue, 123 waits for Enter, while 1234 is
            // added as soon as its last digit is in.
            addToCart(*found, options);
            searchQuery_.clear();
            refilter();
            Q_EMIT searchCleared();
            Q_EMIT changed();
            Q_EMIT focusSearchRequested();
            return true;
        }
    }
    searchQuery_ = text;
    refilter();
    Q_EMIT changed();
    Log::debug(QStringLiteral("DEBUG: Search changed to: \"") + text + QLatin1Char('"'));
    return false;
}

void VaxelPOSScreenState::handleSearchSubmit(const QString& value)
{
    const QString code = value.toLower().trimmed();
    if (code.isEmpty()) return;
    bool added = false;
    // The scale reading goes first and needs the setting, a code of 13 characters and a parser. A
    // code the parser does not recognise goes on to the ordinary lookups below.
    if (scaleEnabled_ && code.size() == 13 && scaleParser_) {
        if (const auto scale = scaleParser_(code)) {
            AddOptions options;
            options.quantity = scale->quantity;
            // Tells addSimple to open a line of its own, so that each weighed item stays apart.
            options.fromScale = true;
            addToCart(scale->product, options);
            added = true;
        }
    }
    if (!added) {
        // A barcode wins over an internal reference of the same text, and both win over the
        // variants tried last.
        auto index = catalog_->findByBarcode(code);
        if (!index) index = catalog_->findByDefaultCode(code);
        if (index) {
            const TillProduct product = catalog_->at(*index);
            addToCart(product);
            added = true;
        } else {
            added = addVariantByCode(code);
        }
    }
    if (added) {
        searchQuery_.clear();
        refilter();
        Q_EMIT searchCleared();
        Q_EMIT changed();
    } else {
        // The message quotes the text as typed, not the lower-case code, and the search text is
        // kept so that it can be corrected.
        tellProductNotFound(value);
    }
    Q_EMIT focusSearchRequested();
}

bool VaxelPOSScreenState::addVariantByCode(const QString& code)
{
    const auto variant = catalog_->findVariantByBarcodeOrCode(code);
    if (!variant) return false;
    AddOptions options;
    options.variant = variant->variant;
    const TillProduct product = catalog_->at(variant->index);
    addToCart(product, options);
    return true;
}

void VaxelPOSScreenState::tellProductNotFound(const QString& typed)
{
    tell(AppLocalizations::in(this).productNotFound(typed), MessageKind::plain, 1000);
}

void VaxelPOSScreenState::setSelectedPriceList(const QString& entry)
{
    selectedPriceList_ = entry;
    Q_EMIT changed();
}

// --- Cart ---

void VaxelPOSScreenState::addToCart(const TillProduct& product) { addToCart(product, AddOptions()); }

void VaxelPOSScreenState::addToCart(const TillProduct& product, const AddOptions& options)
{
    // A handler that has been set takes over the whole step, including the order's change and its
    // saving; addSimple serves when there is none.
    if (addToCart_) {
        addToCart_(product, options);
    } else {
        addSimple(product, options);
    }
}

void VaxelPOSScreenState::addSimple(const TillProduct& product, const AddOptions& options)
{
    if (!hasCurrentOrder()) {
        tell(QString::fromLatin1(kNoActiveOrderForAdd));
        return;
    }
    if (options.variant) {
        addVariantSimple(product, *options.variant);
        return;
    }
    const auto productId = product.productId();
    if (!productId) return;
    const int index = currentOrderIndex_;
    // Kept as it was before the change, to be put back if the save fails; the work below is done
    // on a second copy.
    const PosOrder before = orders_[static_cast<std::size_t>(index)];
    PosOrder order = before;

    std::optional<long long> uomId = options.selectedUomId;
    if (!uomId && product.uomId.is_number_integer()) uomId = product.uomId.get<long long>();
    std::optional<QString> uomName;
    // The name follows the same choice as the id, so a selected unit is never paired with the name
    // of the product's usual one.
    const Json& name = options.selectedUomId ? options.selectedUomName : product.uomName;
    if (name.is_string()) uomName = QString::fromStdString(name.get<std::string>());
    const double quantity = options.quantity.value_or(1.0);

    // Tapping a product twice gives one line with quantity 2. Another unit, a variant, a refund
    // line or a weighed item does not merge: labels for 0.35 and 0.5 of the same product give two
    // lines.
    auto line = std::find_if(order.lines.begin(), order.lines.end(), [&](const PosOrderLine& l) {
        return l.productId == *productId && !l.variantId && !l.variantInfo && l.uomId == uomId &&
               !l.refundedOrderLineId && !options.fromScale;
    });
    if (line == order.lines.end() || options.fromScale) {
        PosOrderLine added;
        added.productId = *productId;
        added.productName = product.name;
        // Starts at zero because the quantity is added below, for new and existing lines alike.
        added.qty = 0;
        added.priceUnit = product.price;
        added.taxRate = product.taxRate;
        added.taxIncluded = product.taxIncluded;
        added.categId = product.categId;
        added.uomId = uomId;
        added.uomName = uomName;
        order.lines.push_back(added);
        // push_back may move the vector's storage, so the iterator found above is no longer valid
        // and has to be taken anew.
        line = order.lines.end() - 1;
    }
    line->qty += quantity;
    // Worked out afresh from the full quantity rather than added to the old amounts, so rounding
    // does not pile up. The order totals below are computed from the lines and therefore come
    // after.
    const LineAmounts amounts = LineTax::forLine(line->taxIncluded, line->priceUnit, line->qty, line->taxRate,
                                                 line->discount, line->discountType);
    line->priceSubtotal = amounts.excl;
    line->priceSubtotalIncl = amounts.incl;
    const OrderTotals totals = PosOrderService::calculateOrderTotals(order.lines);
    order.amountTotal = totals.total;
    order.amountTax = totals.tax;

    replaceOrder(index, order);
    const long long orderId = order.id.value_or(0);
    saveOrder(order, [this, orderId, before](const std::optional<QString>& error) {
        if (!error) return;
        // Looked up again by id, since tabs may have been added or removed while the save was
        // waiting and the index from before may now belong to another order.
        const int at = indexOfOrder(orderId);
        if (at >= 0) replaceOrder(at, before);
        tell(QStringLiteral("Error adding item: ") + *error, MessageKind::error);
    });
}

void VaxelPOSScreenState::addVariantSimple(const TillProduct& product, std::size_t variant)
{
    const int index = currentOrderIndex_;
    const PosOrder before = orders_[static_cast<std::size_t>(index)];
    const Json entry = AddToCartRules::variantEntry(product, variant);
    const CartChange change = CartLines::addItem(before, entry, std::nullopt);
    // No order in the answer means that the item was refused: the cart stays as it is, nothing is
    // saved, and the reason is told if there is one.
    if (!change.order) {
        if (change.message) tell(change.message->text, MessageKind::warning);
        return;
    }
    replaceOrder(index, *change.order);
    const long long orderId = before.id.value_or(0);
    saveOrder(*change.order, [this, orderId, before](const std::optional<QString>& error) {
        if (!error) return;
        const int at = indexOfOrder(orderId);
        if (at >= 0) replaceOrder(at, before);
        tell(QStringLiteral("Error adding item: ") + *error, MessageKind::error);
    });
}

// --- Draft orders ---

bool VaxelPOSScreenState::hasCurrentOrder() const
{
    return !orders_.empty() && currentOrderIndex_ >= 0 && currentOrderIndex_ < static_cast<int>(orders_.size());
}

const PosOrder& VaxelPOSScreenState::currentOrder() const
{
    // Callers that can do without an order test hasCurrentOrder() first. The reference leads into
    // orders_ and must not be held across a change of that list.
    if (!hasCurrentOrder()) throw PosError(QString::fromLatin1(kNoValidOrder));
    return orders_[static_cast<std::size_t>(currentOrderIndex_)];
}

std::vector<PosOrderLine> VaxelPOSScreenState::currentCart() const
{
    return hasCurrentOrder() ? currentOrder().lines : std::vector<PosOrderLine>();
}

double VaxelPOSScreenState::currentTotal() const
{
    const MoneyScale scale = MoneyScale::branch();
    // Without an order the delivery fee alone makes up the total. On both paths the fee is brought
    // to the branch's scale, so it is added as the same rounded amount that is shown by itself.
    if (!hasCurrentOrder()) return isDelivery_ ? Money::round(deliveryFee_, scale) : 0.0;
    Money total = currentOrder().subtotalAt(scale);
    if (isDelivery_) total += Money::fromReal(deliveryFee_, scale);
    return total.toReal();
}

double VaxelPOSScreenState::currentTaxes() const
{
    if (!hasCurrentOrder()) return 0.0;
    const MoneyScale scale = MoneyScale::branch();
    const auto& lines = currentOrder().lines;
    // The tax is what remains of the subtotal once the lines' untaxed amounts are taken off, as
    // 11.50 less 10.00 leaves 1.50. Taking the difference at one scale makes the two parts add up
    // to the subtotal exactly.
    const Money untaxed = Money::sumOf(
        lines, [](const PosOrderLine& line) { return line.priceSubtotal; }, scale);
    return (currentOrder().subtotalAt(scale) - untaxed).toReal();
}

int VaxelPOSScreenState::indexOfOrder(long long id) const
{
    for (std::size_t i = 0; i < orders_.size(); ++i) {
        // The id is optional, and an empty one equals no number, so an order not yet stored is
        // never found here.
        if (orders_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

void VaxelPOSScreenState::loadCurrentSession()
{
    // Two layers of optional reach the callback: the outer one is empty after a failure, the inner
    // one when no shift is open.
    queued<std::optional<PosSession>>(
        *saves_, [&sessions = services_.sessions] { return sessions.getCurrentSession(); },
        [this](const std::optional<std::optional<PosSession>>& session, const std::optional<QString>& error) {
            // Queued when the drafts' read is, behind it.
            const auto checkLines =
                qScopeGuard([this] { saves_->enqueue([&orders = services_.orders] { orders.checkStoredLines(); }); });
            // The guard above fires on each of the returns below as well, so the stored lines are
            // checked even when the shift could not be read or none is open.
            if (error) {
                Log::error(QStringLiteral("Error loading current session: ") + *error);
                return;
            }
            if (!session || !*session) return;
            currentSession_ = **session;
            Q_EMIT changed();
            loadSessionOrders();
        });
}

void VaxelPOSScreenState::loadSessionOrders(std::function<void(const std::optional<QString>& error)> done)
{
    // Having no open shift is not an error: done hears of success and the orders stay as they are.
    if (!currentSession_ || !currentSession_->id) {
        if (done) done(std::nullopt);
        return;
    }
    const long long sessionId = *currentSession_->id;
    Log::debug(QStringLiteral("DEBUG: Loading orders for session ") + QString::number(sessionId));
    queued<std::vector<PosOrder>>(
        *saves_, [&orders = services_.orders, sessionId] { return orders.getDraftOrders(sessionId); },
        [this, done](const std::optional<std::vector<PosOrder>>& drafts, const std::optional<QString>& error) {
            if (error || !drafts) {
                Log::error(QStringLiteral("Error loading session orders: ") + error.value_or(QString()));
                if (done) done(error.value_or(QStringLiteral("The draft orders could not be read")));
                return;
            }
            Log::debug(QStringLiteral("DEBUG: Loaded ") + QString::number(drafts->size()) +
                       QStringLiteral(" draft orders"));
            for (const auto& order : *drafts) {
                // Tested before the text is put together, so that without debug logging the loop
                // ends at its first order.
                if (!Log::debugOn()) break;
                Log::debug(QStringLiteral("DEBUG: Order ") +
                           (order.id ? QString::number(*order.id) : QStringLiteral("null")) + QStringLiteral(" - ") +
                           order.name + QStringLiteral(" - State: ") + order.state);
            }
            if (drafts->empty()) {
                // Gives the shift a first order to sell into. That draft is only queued here, so
                // done is called before it has been stored.
                createNewOrder();
                if (done) done(std::nullopt);
                return;
            }
            // The order the cashier works on stays current, whatever its
            // place among the stored drafts, and the customer shown is the
            // one it carries; the checkout hands over what the screen shows.
            std::optional<long long> kept;
            if (hasCurrentOrder()) kept = currentOrder().id;
            orders_ = *drafts;
            const int at = kept ? indexOfOrder(*kept) : -1;
            if (at >= 0) {
                // Unlike resetViewStateTo, this leaves the selected line, the number being typed
                // and the delivery fields alone, so a reload does not disturb a sale in progress.
                currentOrderIndex_ = at;
                if (customerOf_) selectedPartner_ = customerOf_(orders_[static_cast<std::size_t>(at)]);
            } else {
                currentOrderIndex_ = 0;
                resetViewStateTo(orders_.front());
            }
            Q_EMIT ordersChanged();
            Q_EMIT changed();
            if (done) done(std::nullopt);
        });
}

void VaxelPOSScreenState::createNewOrder()
{
    if (!currentSession_ || !currentSession_->id) {
        tell(QString::fromLatin1(kOpenSessionFirst));
        return;
    }
    PosOrder draft;
    draft.dateOrder = Clock::now();
    draft.sessionId = *currentSession_->id;
    draft.state = QStringLiteral("draft");
    // One job draws the number, stores the draft and reads it back. The order joins the tabs only
    // afterwards, as stored and with its id, which saveOrder cannot do without.
    queued<std::optional<PosOrder>>(
        *saves_,
        [&orders = services_.orders, draft]() mutable {
            draft.name = orders.generateDailyOrderNumber();
            const long long id = orders.createOrder(draft);
            return orders.getOrderById(id);
        },
        [this](const std::optional<std::optional<PosOrder>>& stored, const std::optional<QString>& error) {
            if (error) {
                Log::error(QStringLiteral("Error creating new order: ") + *error);
                tell(AppLocalizations::in(this).errorCreatingOrder(*error), MessageKind::error);
                return;
            }
            if (!stored || !*stored) {
                tell(AppLocalizations::in(this).failedToCreateOrder(), MessageKind::error);
                return;
            }
            const PosOrder& order = **stored;
            orders_.push_back(order);
            currentOrderIndex_ = static_cast<int>(orders_.size()) - 1;
            selectedPartner_.reset();
            isDelivery_ = false;
            deliveryFee_ = 0;
            Q_EMIT ordersChanged();
            Q_EMIT changed();
            Q_EMIT focusSearchRequested();
            tell(AppLocalizations::in(this).newOrderCreated(order.name));
        });
}

void VaxelPOSScreenState::deleteOrder(int index)
{
    // The last order stays, so that the screen keeps one to sell into.
    if (orders_.size() < 2) {
        tell(AppLocalizations::in(this).cannotDeleteLastOrder());
        return;
    }
    if (index < 0 || index >= static_cast<int>(orders_.size())) return;
    const PosOrder order = orders_[static_cast<std::size_t>(index)];
    // A draft that holds goods is a sale in the making: only a holder of the
    // right deletes it.
    if (!order.lines.empty() && !hasRight(QStringLiteral("pos.operations.delete_order"))) {
        tell(QStringLiteral("⛔ You do not have permission to delete orders\nContact your manager"), MessageKind::error);
        return;
    }
    const QString title = AppLocalizations::in(this).deleteOrderTitle();
    const QString text = AppLocalizations::in(this).deleteOrderConfirm(order.name);
    // Deleting needs an explicit yes; with no confirmation handler set, nothing is deleted.
    if (!confirm_ || !confirm_(title, text)) return;
    if (!order.id) return;

    const int current = currentOrderIndex_;
    // With order 2 current, deleting 0 gives 1, which is the same order moved down; deleting 3
    // leaves 2; deleting 2 itself gives 1, its left neighbour. Deleting a current order 0 keeps 0,
    // where the following order moves in.
    int next = current;
    if (index < current) {
        next = current - 1;
    } else if (index == current) {
        next = index == 0 ? 0 : index - 1;
    }
    const long long id = *order.id;
    queued<bool>(
        *saves_, [&orders = services_.orders, id] { return orders.deleteOrder(id); },
        [this, id, next](const std::optional<bool>& removed, const std::optional<QString>& error) {
            if (error || !removed) {
                Log::error(QStringLiteral("Error deleting order: ") + error.value_or(QString()));
                // A refusal (a sale is refunded, not deleted) says why the tab stays.
                if (error) tell(*error, MessageKind::error);
                return;
            }
            // The tab goes only after the store has deleted the order. It is searched by id
            // because the tabs may have changed in the meantime, and it may already be gone.
            const int at = indexOfOrder(id);
            if (at < 0) return;
            orders_.erase(orders_.begin() + at);
            currentOrderIndex_ = std::clamp(next, 0, std::max(0, static_cast<int>(orders_.size()) - 1));
            Q_EMIT ordersChanged();
            Q_EMIT changed();
        });
}

void VaxelPOSScreenState::selectOrder(int index)
{
    if (index < 0 || index >= static_cast<int>(orders_.size())) return;
    currentOrderIndex_ = index;
    resetViewStateTo(orders_[static_cast<std::size_t>(index)]);
    Q_EMIT changed();
}

void VaxelPOSScreenState::tapOrderTab(int index)
{
    currentOrderIndex_ = index;
    selectedLineIndex_.reset();
    pendingInput_.clear();
    Q_EMIT changed();
}

// Brings what the screen holds per order in line with the given one, so that no customer, fee,
// selected line or half-typed number is carried over from the order left. It sends no signal: the
// callers emit changed() when they are done.
void VaxelPOSScreenState::resetViewStateTo(const PosOrder& order)
{
    if (customerOf_)
        selectedPartner_ = customerOf_(order);
    else
        selectedPartner_.reset();
    isDelivery_ = order.forDelivery;
    deliveryFee_ = order.deliveryFee;
    selectedLineIndex_.reset();
    pendingInput_.clear();
}

// Takes an order off the screen without touching the store. An unknown id changes nothing and
// sends no signal.
void VaxelPOSScreenState::dropOrder(long long id)
{
    const auto gone = std::remove_if(orders_.begin(), orders_.end(), [id](const PosOrder& o) { return o.id == id; });
    if (gone == orders_.end()) return;
    orders_.erase(gone, orders_.end());
    // With three orders and the last one current, dropping it turns index 2 into 1. The inner max
    // keeps the upper bound at 0 for an empty list, because clamp requires bounds in order;
    // hasCurrentOrder() is then false.
    currentOrderIndex_ = std::clamp(currentOrderIndex_, 0, std::max(0, static_cast<int>(orders_.size()) - 1));
    Q_EMIT ordersChanged();
    Q_EMIT changed();
}

void VaxelPOSScreenState::replaceOrder(int index, const PosOrder& order)
{
    // A negative index stands for the current order. Callers therefore test the result of
    // indexOfOrder before passing it on: its -1 would overwrite the order on the screen.
    if (index < 0) index = currentOrderIndex_;
    if (index < 0 || index >= static_cast<int>(orders_.size())) return;
    orders_[static_cast<std::size_t>(index)] = order;
    Q_EMIT changed();
}

void VaxelPOSScreenState::saveOrder(const PosOrder& order, std::function<void(const std::optional<QString>&)> done)
{
    // Here done is called at once, before saveOrder returns, and not later from the queue.
    if (!order.id) {
        if (done) done(QStringLiteral("The order has not been stored yet"));
        return;
    }
    const long long id = *order.id;
    queued<std::vector<PosOrderLine>>(
        *saves_,
        [&orders = services_.orders, saved = savedLines_, id, toSave = PosOrder(order)]() mutable {
            // Say save 1 stores a new line, which gets id 40. Save 2 was queued before that came
            // back and still carries the line without an id; it takes 40 from the remembered lines
            // here, so the store is not handed the same line as a new one.
            keepLineIds(toSave.lines, (*saved)[id]);
            if (!orders.updateOrder(id, toSave))
                throw PosError(QStringLiteral("Order not found: ") + QString::number(id));
            // Read back to learn the ids given to new lines. If the order is gone, an empty list
            // is remembered and later saves find no ids to take over.
            const auto stored = orders.getOrderById(id);
            (*saved)[id] = stored ? stored->lines : std::vector<PosOrderLine>();
            return (*saved)[id];
        },
        [this, id, done](const std::optional<std::vector<PosOrderLine>>& lines, const std::optional<QString>& error) {
            // The ids are put on the screen's lines before done runs, so whatever done starts
            // already works with them. After a failure there are none to adopt.
            if (!error && lines) adoptLineIds(id, *lines);
            if (done) done(error);
        });
}

// A line added since the last save has no id until the store gives it one.
// The line at the same place, of the same goods, is the line that save
// stored: it takes that id, on the screen once the save is back, and in the
// saves queued before that (keepLineIds), so that every save keeps it.
void VaxelPOSScreenState::keepLineIds(std::vector<PosOrderLine>& lines, const std::vector<PosOrderLine>& saved)
{
    std::set<long long> used;
    for (const auto& line : lines) {
        if (line.id) used.insert(*line.id);
    }
    for (std::size_t i = 0; i < lines.size() && i < saved.size(); ++i) {
        // The goods must agree and the id must be free. Suppose two equal lines with ids 1 and 2
        // were saved, then the first was removed and a new equal one added: at place 1 the saved
        // id 2 is already used by the line now at place 0, so the new line stays without an id.
        if (lines[i].id || !saved[i].id || !saved[i].sameGoods(lines[i]) || used.count(*saved[i].id)) continue;
        lines[i].id = saved[i].id;
        lines[i].orderId = saved[i].orderId;
        used.insert(*saved[i].id);
    }
}

void VaxelPOSScreenState::adoptLineIds(long long orderId, const std::vector<PosOrderLine>& saved)
{
    // The order may have left the screen while its save was running; the ids are then simply not
    // needed.
    const int at = indexOfOrder(orderId);
    if (at >= 0) keepLineIds(orders_[static_cast<std::size_t>(at)].lines, saved);
}

// --- Customer, delivery and numpad ---

void VaxelPOSScreenState::setSelectedPartner(std::optional<SelectedPartner> partner)
{
    selectedPartner_ = std::move(partner);
    Q_EMIT changed();
}

void VaxelPOSScreenState::setDelivery(bool on)
{
    isDelivery_ = on;
    Q_EMIT changed();
}

void VaxelPOSScreenState::setDeliveryFee(double fee)
{
    deliveryFee_ = fee;
    Q_EMIT changed();
}

QString VaxelPOSScreenState::deliveryFeeText() const
{
    // Written as a negated comparison so that a value that is not a number gives empty text too,
    // just like zero and negative fees.
    if (!(deliveryFee_ > 0)) return {};
    return QString::fromStdString(Json(deliveryFee_).dump());
}

void VaxelPOSScreenState::setDeliveryFeeText(const QString& text)
{
    bool ok = false;
    const double fee = text.trimmed().toDouble(&ok);
    setDeliveryFee(ok ? fee : 0.0);
}

void VaxelPOSScreenState::setSelectedLineIndex(std::optional<int> index)
{
    selectedLineIndex_ = index;
    Q_EMIT changed();
}

void VaxelPOSScreenState::setInputMode(const QString& mode)
{
    inputMode_ = mode;
    Q_EMIT changed();
}

void VaxelPOSScreenState::setDiscountType(const QString& type)
{
    discountType_ = type;
    Q_EMIT changed();
}

void VaxelPOSScreenState::setPendingInput(const QString& digits)
{
    // Kept as text because "1", "1." and "1.0" are the same number but different stages of typing.
    pendingInput_ = digits;
    Q_EMIT changed();
}

// --- Settings ---

void VaxelPOSScreenState::loadCurrencySettings()
{
    try {
        // All three settings are read into locals before any member changes, so a read that throws
        // leaves the old symbol and clock settings together.
        const QString symbol = services_.settings.getCurrencySymbol();
        Log::debug(QStringLiteral("DEBUG: Loading currency symbol: ") + symbol);
        const bool clockTime = services_.settings.getEnableClockTimeProduct();
        const auto warning = static_cast<int>(services_.settings.getClockWarningMinutes());
        currencySymbol_ = symbol;
        clockTimeEnabled_ = clockTime;
        clockWarningMinutes_ = warning;
        Q_EMIT changed();
        Log::debug(QStringLiteral("DEBUG: Currency symbol updated to: ") + symbol);
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Error loading currency settings: ") + errorText(error));
    }
}

void VaxelPOSScreenState::loadScaleSettings()
{
    try {
        // handleSearchSubmit tests this flag before it offers a code to the scale parser.
        scaleEnabled_ = services_.settings.getEnableBarcodeScale();
        scalePrefixes_ = services_.settings.getScaleBarcodePrefixes();
        scaleProductCodeDigits_ = static_cast<int>(services_.settings.getScaleProductCodeDigits());
        scaleWeightDigits_ = static_cast<int>(services_.settings.getScaleWeightDigits());
        scaleWeightDivisor_ = static_cast<int>(services_.settings.getScaleWeightDivisor());
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Error loading scale settings: ") + errorText(error));
    }
}

void VaxelPOSScreenState::tell(const QString& text, MessageKind kind, int durationMs)
{
    // The class displays nothing itself; whoever is connected to the signal decides how the text
    // appears.
    Q_EMIT message(text, kind, durationMs);
}
