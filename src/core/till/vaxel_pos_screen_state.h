#pragma once

#include "core/checkout/pos_order.h"
#include "core/checkout/sold_stock.h"
#include "core/partners/partner.h"
#include "core/partners/partner_with_address.h"
#include "core/shifts/pos_session.h"
#include "core/till/till_catalog.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class CatalogPullFeed;
class CurrencyFormat;
class OrderSaveQueue;
class PosOrderService;
class PosSessionService;
class ProductSyncService;
class SettingsService;
class SimpleDatabaseService;
class StockCache;
class UserService;

// Everything the selling screen (VaxelPOSScreen) shows and edits, and the
// logic behind it, without a widget: the open shift, its parked draft orders
// (one tab each) with the current one, the till catalogue with its
// categories and the grid's filter, the search text, the numpad's mode and
// digits, the customer and delivery flag of the current order as shown, the
// scanner buffer and the scale-barcode settings. The screen draws itself from
// this state after every changed() and calls the operations below; tests
// drive it the same way.
//
// Without the right pos_access the state does nothing at all: start() looks
// up no shift, reads no catalogue and creates no draft.
//
// Slow work never runs on the UI thread: the catalogue is read and built, and
// the grid's list filtered, on the shared thread pool; the open shift, the
// drafts and every write of an order run on the state's OrderSaveQueue, one
// after another. Each result is applied when it arrives, on the UI thread; a
// state that is gone by then applies nothing, and its queued saves still run.
//
// Catalogue loads may overlap; each is numbered when it starts, and a result
// older than the one applied is dropped. Quantities the till changed itself
// (applyStockFigures, after a sale) stay over a load that was read before
// them.
//
// Hook points for the features built on the state (each with a plain
// default): the add to the cart (setAddToCart), the scale barcodes of the
// search field's Enter (setScaleBarcodeParser), the confirmation of a tab's
// deletion (setConfirm) and the catalogue's reading (setCatalogReader). The
// screen has its own for the customer area, the pay button and the header's
// actions.
//
// Threads: the UI thread only.
class VaxelPOSScreenState : public QObject {
    Q_OBJECT

public:
    // The services the state holds for its life.
    struct Services {
        ProductSyncService& products;
        SettingsService& settings;
        SimpleDatabaseService& store;
        PosSessionService& sessions;
        PosOrderService& orders;
        UserService& users;
        CurrencyFormat& currency;
        StockCache& stock;
        CatalogPullFeed& catalogPull;
    };

    // How a product enters the cart.
    struct AddOptions {
        // The unit a unit barcode named.
        std::optional<long long> selectedUomId;
        Json selectedUomName;
        // The quantity of a weighed product; one when none.
        std::optional<double> quantity;
        bool fromScale = false;
        // The variant a variant's barcode or code named: its position in the
        // product's variants; its line is added without the variant picker.
        std::optional<std::size_t> variant;
    };
    // Puts the product into the current order; replaces addSimple.
    using AddToCart = std::function<void(const TillProduct& product, const AddOptions& options)>;

    // A product and quantity read from a weighing-scale barcode.
    struct ScaleMatch {
        TillProduct product;
        double quantity = 0;
    };
    using ScaleBarcodeParser = std::function<std::optional<ScaleMatch>(const QString& code)>;

    // Asks a yes/no question (title, text); true for yes. The default says no.
    using Confirm = std::function<bool(const QString& title, const QString& text)>;

    // Reads and builds the catalogue, on a worker thread. The default reads
    // the store (TillCatalog::load).
    using CatalogReader = std::function<TillCatalog()>;

    // The customer chosen for the current order: a partner, or a partner with
    // the address to deliver to.
    using SelectedPartner = std::variant<Partner, PartnerWithAddress>;

    // What a message to the cashier looks like.
    enum class MessageKind { plain, warning, error, success };

    // The fixed texts of the state.
    static constexpr const char* kNoValidOrder = "No valid order available";
    static constexpr const char* kOpenSessionFirst = "Please open a session first";
    static constexpr const char* kNoActiveOrderForAdd = "No active order. Please create an order first.";

    explicit VaxelPOSScreenState(Services services, QObject* parent = nullptr);
    ~VaxelPOSScreenState() override;

    // The start-up of the screen (see the source for its steps).
    void start();
    void setCatalogReader(CatalogReader reader) { catalogReader_ = std::move(reader); }
    // The application came back to the foreground: the catalogue is loaded
    // again, shown as loading, when the products changed meanwhile.
    void applicationResumed();
    bool hasAccess() const { return hasAccess_; }
    bool hasRight(const QString& key) const;

    // --- Catalogue and categories ---
    // Reads and builds the catalogue off the UI thread; unless silent it is
    // shown as loading meanwhile. Several loads may overlap; a result that
    // ends after a later load's was applied is dropped.
    void loadProducts(bool silent = false);
    void loadCategories();
    const TillCatalog& catalog() const { return *catalog_; }
    bool isLoading() const { return isLoading_; }
    int catalogVersion() const { return catalogVersion_; }
    // New on-hand quantities of some products and variants (a sale's): shown
    // at once, without reading the catalogue, and kept over a load that was
    // read before them.
    void applyStockFigures(const SoldStock::Figures& figures);
    const QStringList& categories() const { return categories_; }
    const std::vector<std::pair<QString, long long>>& categoryIds() const { return categoryIds_; }
    const QString& selectedCategory() const { return selectedCategory_; }
    void setSelectedCategory(const QString& name);
    // The highlighted entry of the category bar: the chosen one while the bar
    // lists it, else "All".
    QString highlightedCategory() const;
    // Positions in catalog() of the products the grid shows. The list is
    // filtered on the thread pool whenever the search text, the category or
    // the catalogue changes, one filter at a time: a change made while one
    // runs waits for it, and only the newest text and category are filtered
    // next (a scanner's burst of keys filters once); a list for a text that
    // is no longer the field's is dropped. Until the new list arrives the
    // grid keeps the one it has, which always belongs to catalog().
    const std::vector<std::size_t>& visibleProducts() const { return *grid_; }
    // The same list, shared: a new filter brings a new one, so that a view
    // tells a changed list by its address instead of comparing or copying it.
    std::shared_ptr<const std::vector<std::size_t>> sharedVisibleProducts() const { return grid_; }
    // Whether the list of visibleProducts() is not yet the one of the
    // current search text, category and catalogue.
    bool isFiltering() const;
    // The first product with that id; null when none.
    const TillProduct* findProductData(long long id) const;

    // --- Search field ---
    const QString& searchQuery() const { return searchQuery_; }
    // Every change of the search field's text. An exact barcode, internal
    // reference or unit barcode adds the product, and a variant's barcode or
    // internal reference the variant, unless another code begins with the
    // text (the cashier may still be typing it); then it answers true and
    // the field is to be emptied (searchCleared). Otherwise the grid filters
    // by the text.
    bool searchTextChanged(const QString& text);
    // Enter in the search field: a scale barcode, else an exact barcode, else
    // an internal reference, else a variant's barcode or internal reference;
    // "Product not found: " and the text otherwise.
    void handleSearchSubmit(const QString& value);
    // Adds the variant a barcode or internal reference (in lower case,
    // trimmed) names; false when none does.
    bool addVariantByCode(const QString& code);
    // "Product not found: " and what was scanned or typed, in the till's language.
    void tellProductNotFound(const QString& typed);
    const QString& selectedPriceList() const { return selectedPriceList_; }
    void setSelectedPriceList(const QString& entry);

    // --- Cart ---
    void addToCart(const TillProduct& product);
    void addToCart(const TillProduct& product, const AddOptions& options);
    // The default add: one more of a line of the same product and unit, else
    // a new line; then the totals and the save of the order.
    void addSimple(const TillProduct& product, const AddOptions& options);
    // addSimple's add of one of the product's variants, by the cart's rules.
    void addVariantSimple(const TillProduct& product, std::size_t variant);
    void setAddToCart(AddToCart add) { addToCart_ = std::move(add); }
    void setScaleBarcodeParser(ScaleBarcodeParser parser) { scaleParser_ = std::move(parser); }

    // --- Draft orders ---
    const std::optional<PosSession>& currentSession() const { return currentSession_; }
    const std::vector<PosOrder>& orders() const { return orders_; }
    int currentOrderIndex() const { return currentOrderIndex_; }
    bool hasCurrentOrder() const;
    // Throws PosError kNoValidOrder when there is no current order.
    const PosOrder& currentOrder() const;
    // The current order's lines; none without a current order.
    std::vector<PosOrderLine> currentCart() const;
    // The lines' amounts with tax, plus the fee when delivery is on, each
    // read once at the branch's scale and added exactly.
    double currentTotal() const;
    // The lines' tax: amounts with tax less amounts without, as currentTotal
    // counts them.
    double currentTaxes() const;
    // Reads the shift's drafts again into the tabs. The order that was
    // current stays current (by its id), showing its customer; when it is
    // gone the first becomes current and the view follows it. done, when
    // given, gets none or the error once the tabs are read.
    void loadSessionOrders(std::function<void(const std::optional<QString>& error)> done = {});
    void createNewOrder();
    // Asks first; the last tab is never deleted, and a draft with lines only
    // by a holder of pos.operations.delete_order.
    void deleteOrder(int index);
    // The tab change: the order at index becomes current and the view state
    // follows it.
    void selectOrder(int index);
    // A tap on a tab: the index only, without the rest of the switch.
    void tapOrderTab(int index);
    // Drops the tabs of the order, which has left the till (paid, or sent
    // for delivery), without touching its stored row; the current tab
    // stays in range.
    void dropOrder(long long id);
    // Shows the changed order at once (the current one when index is -1).
    void replaceOrder(int index, const PosOrder& order);
    // Saves the order behind its earlier saves; done gets none or the error
    // on the UI thread. Lines without ids take the ids the store gave them.
    void saveOrder(const PosOrder& order, std::function<void(const std::optional<QString>& error)> done = {});
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
    // The customer to show for an order that becomes current (a tab switch,
    // a re-read of the tabs). Without one, none is shown.
    using CustomerOfOrder = std::function<std::optional<SelectedPartner>(const PosOrder& order)>;
    void setCustomerOfOrder(CustomerOfOrder customerOf) { customerOf_ = std::move(customerOf); }
    OrderSaveQueue& saveQueue() { return *saves_; }

    // --- Customer and delivery of the current order as shown ---
    const std::optional<SelectedPartner>& selectedPartner() const { return selectedPartner_; }
    void setSelectedPartner(std::optional<SelectedPartner> partner);
    bool isDelivery() const { return isDelivery_; }
    void setDelivery(bool on);
    double deliveryFee() const { return deliveryFee_; }
    void setDeliveryFee(double fee);
    // What the fee field shows: the fee in plain decimal form (5.0) when
    // above 0, else nothing.
    QString deliveryFeeText() const;
    // The fee field's text read as a number (0 when it is not one).
    void setDeliveryFeeText(const QString& text);

    // --- Numpad ---
    std::optional<int> selectedLineIndex() const { return selectedLineIndex_; }
    void setSelectedLineIndex(std::optional<int> index);
    const QString& inputMode() const { return inputMode_; }
    void setInputMode(const QString& mode);
    const QString& discountType() const { return discountType_; }
    void setDiscountType(const QString& type);
    const QString& pendingInput() const { return pendingInput_; }
    void setPendingInput(const QString& digits);

    // --- Scanner and scale ---
    const QString& scanBuffer() const { return scanBuffer_; }
    void setScanBuffer(const QString& buffer) { scanBuffer_ = buffer; }
    const std::optional<QDateTime>& lastKeyTime() const { return lastKeyTime_; }
    void setLastKeyTime(std::optional<QDateTime> time) { lastKeyTime_ = std::move(time); }
    bool scaleEnabled() const { return scaleEnabled_; }
    const QStringList& scalePrefixes() const { return scalePrefixes_; }
    int scaleProductCodeDigits() const { return scaleProductCodeDigits_; }
    int scaleWeightDigits() const { return scaleWeightDigits_; }
    int scaleWeightDivisor() const { return scaleWeightDivisor_; }

    // --- Settings ---
    const QString& currencySymbol() const { return currencySymbol_; }
    bool clockTimeEnabled() const { return clockTimeEnabled_; }
    int clockWarningMinutes() const { return clockWarningMinutes_; }
    void loadCurrencySettings();
    void loadScaleSettings();

    // Shows a message to the cashier (the screen shows it as a snack bar).
    void tell(const QString& text, MessageKind kind = MessageKind::plain, int durationMs = 4000);

    const Services& services() const { return services_; }

Q_SIGNALS:
    // Draw again.
    void changed();
    // The orders were replaced, added or removed (the tabs change).
    void ordersChanged();
    // A catalogue load was applied.
    void catalogLoaded();
    // The search field is to be emptied (a product was added from it).
    void searchCleared();
    // The keyboard focus belongs to the search field again.
    void focusSearchRequested();
    void message(const QString& text, VaxelPOSScreenState::MessageKind kind, int durationMs);

private:
    struct Fingerprint {
        std::size_t products = 0;
        long long largestProduct = 0;
        std::size_t variants = 0;
        long long largestVariant = 0;
        // Edits in place (a price, a barcode) change neither count nor id.
        std::uint64_t productWrites = 0;
        std::uint64_t variantWrites = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    // What a grid list is filtered by: the search text and category, in
    // lower case, and the catalogue (its serial, raised by every applied load).
    struct GridFilter {
        QString search;
        QString category;
        bool allCategories = true;
        std::optional<long long> categoryId;
        std::uint64_t catalog = 0;
        bool operator==(const GridFilter&) const = default;
        bool narrowsTo(const GridFilter& next) const;
    };
    using GridList = std::shared_ptr<const std::vector<std::size_t>>;
    struct LoadResult {
        std::uint64_t sequence = 0;
        std::shared_ptr<TillCatalog> catalog;
        // The grid's list over it, for the filter wanted when the load began.
        GridFilter filter;
        GridList grid;
        Fingerprint fingerprint;
        std::optional<QString> error;
    };
    // Quantities the till changed itself, with the number of the last load
    // begun before them.
    struct StockPatch {
        std::uint64_t afterLoad = 0;
        SoldStock::Figures figures;
    };

    void loadCurrentSession();
    void onStockChanged();
    void onCatalogChanged();
    void applyCatalog(const LoadResult& result);
    void patchCatalog(const SoldStock::Figures& figures);
    // The filter of the current search text and category over catalog().
    GridFilter wantedFilter() const;
    // Starts the filter of the wanted list unless it is shown or one runs.
    void refilter();
    static GridList filtered(const TillCatalog& catalog, const GridFilter& filter, const GridList& within);
    void resetViewStateTo(const PosOrder& order);
    void adoptLineIds(long long orderId, const std::vector<PosOrderLine>& saved);
    static void keepLineIds(std::vector<PosOrderLine>& lines, const std::vector<PosOrderLine>& saved);
    int indexOfOrder(long long id) const;
    static Fingerprint fingerprintOf(SimpleDatabaseService& store);

    Services services_;
    bool hasAccess_ = false;
    bool started_ = false;

    std::shared_ptr<TillCatalog> catalog_;
    CatalogReader catalogReader_;
    bool isLoading_ = true;
    std::optional<Fingerprint> loadedFingerprint_;
    std::uint64_t loadsBegun_ = 0;
    std::uint64_t loadApplied_ = 0;
    std::uint64_t catalogSerial_ = 0;
    std::vector<StockPatch> patches_;
    GridList grid_;
    GridFilter gridFilter_;
    bool filterRunning_ = false;
    int catalogVersion_ = 0;
    QString currencySymbol_;
    bool clockTimeEnabled_ = false;
    int clockWarningMinutes_ = 5;
    std::optional<PosSession> currentSession_;
    std::vector<PosOrder> orders_;
    int currentOrderIndex_ = 0;
    QStringList categories_{QStringLiteral("All")};
    std::vector<std::pair<QString, long long>> categoryIds_;
    QString selectedCategory_ = QStringLiteral("All");
    QString searchQuery_;
    std::optional<SelectedPartner> selectedPartner_;
    QString selectedPriceList_ = QStringLiteral("Retail Prices");
    bool isDelivery_ = false;
    double deliveryFee_ = 0;
    std::optional<int> selectedLineIndex_;
    QString inputMode_ = QStringLiteral("qty");
    QString discountType_ = QStringLiteral("percent");
    QString pendingInput_;
    QString scanBuffer_;
    std::optional<QDateTime> lastKeyTime_;
    bool scaleEnabled_ = false;
    QStringList scalePrefixes_{QStringLiteral("20"), QStringLiteral("21")};
    int scaleProductCodeDigits_ = 5;
    int scaleWeightDigits_ = 5;
    int scaleWeightDivisor_ = 1000;

    // The lines each order's last save stored, by order id; read and written
    // only by the jobs of the order queue, one after another.
    std::shared_ptr<std::map<long long, std::vector<PosOrderLine>>> savedLines_;

    AddToCart addToCart_;
    ScaleBarcodeParser scaleParser_;
    Confirm confirm_;
    CustomerOfOrder customerOf_;
    // Last, so that it ends first: its queued jobs run before the rest goes.
    std::unique_ptr<OrderSaveQueue> saves_;
};
