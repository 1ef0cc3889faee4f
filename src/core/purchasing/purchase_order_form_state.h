#pragma once

#include "core/catalog/product_item.h"
#include "core/catalog/scan_buffer.h"
#include "core/common/json.h"
#include "core/common/money.h"
#include "core/document_screens/document_form_state.h"
#include "core/partners/partner.h"
#include "core/purchasing/bill_scan_catalog.h"
#include "core/purchasing/purchase_order.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class PartnerStore;
class ProductSyncService;
class PurchaseOrderService;
class SettingsService;
class SimpleDatabaseService;
struct PurchaseOrderFormData;

// One line of the bill form while it is edited.
struct PurchaseLineItem {
    long long productId = 0;  // the template of a variant
    QString productName;      // empty while no product is chosen
    std::optional<long long> variantId;
    double quantity = 1.0;
    std::optional<long long> uomId;
    std::optional<QString> uomName;
    // The category of the line's unit, which limits the units offered.
    std::optional<long long> uomCategoryId;
    double priceUnit = 0.0;  // per the line's unit, without tax
    double taxRate = 0.0;    // percent

    // The line's subtotal, tax and total at the scale (TaxedAmounts::ofLine).
    TaxedAmounts amounts(MoneyScale scale = MoneyScale::branch()) const;
    // The total with tax, as a real.
    double amount() const { return amounts().total.toReal(); }
};

// What the bill form edits, without the screen: the header (see
// DocumentFormState: the number, the supplier, the order and expected dates,
// the notes), the lines, the units and taxes they choose from, the unit
// conversion of prices, the suppliers offered, the codes a keyboard-wedge
// scanner types, the checks before a save and the bill a save stores.
//
// The form opens empty, with a bill to edit or a prepared draft (no id), or
// with the initial lines of a replenishment. A prepared draft's number is a
// suggestion like the form's own. What the form reads as it opens (and again
// after a new supplier) and the save run off the UI thread.
//
// Threads: the UI thread (a state of lines alone: the thread that holds it).
class PurchaseOrderFormState : public DocumentFormState {
    Q_OBJECT
public:
    struct Services {
        PurchaseOrderService& bills;
        SimpleDatabaseService& store;
        PartnerStore& partners;
        ProductSyncService& products;
        const SettingsService& settings;
    };
    // One entry of a line's tax menu.
    struct TaxChoice {
        double rate = 0.0;
        QString label;  // "15%"
    };

    // The units the form offers: the rows of "product_uom" with an id that
    // reads as an integer (an integer, a text of one, a real cut), the first
    // of each id, each copied with that integer id; when none is left, the
    // two built-in units 1 "Unit" and 2 "kg".
    static std::vector<Json> unitsOf(const std::vector<Json>& rows);
    // The tax menu: "0%" first, then one entry per tax record: the
    // percentage of a catalogue tax (amount_type "percent": its amount),
    // else its rate (0 when it is not a number).
    static std::vector<TaxChoice> taxChoicesOf(const std::vector<Json>& taxes);
    // A real as it is, an integer as a real, a text read as a real; else 0.
    static double safeDouble(const Json& value);
    // "15%": the rate without trailing decimals.
    static QString rateLabel(double rate);

    // The first fault of the lines that stops a save.
    struct LinesFault {
        enum class Kind { noProduct, badQuantity, wrongUnit };
        Kind kind = Kind::noProduct;
        QString productName;  // the line's, for a unit outside its category
    };
    // What a scanned code did: nothing found, or a line of that product added.
    struct Scanned {
        bool found = false;
        QString code;  // as typed
        QString productName;
    };

    // The lines alone, without a store: what the line rules do.
    explicit PurchaseOrderFormState(QObject* parent = nullptr);
    // The form's state over the store: see start() for the lines it opens with.
    PurchaseOrderFormState(Services services, std::optional<PurchaseOrder> order,
                           const std::vector<PurchaseOrderLine>& initialLines, QObject* parent = nullptr);
    ~PurchaseOrderFormState() override;

    const std::optional<PurchaseOrder>& order() const { return order_; }
    const std::vector<Partner>& suppliers() const { return suppliers_; }

    // Reads the units, the taxes, the suppliers, a new bill's suggested number
    // and the products the scanner finds. The supplier chosen stays chosen; an
    // edited bill's own supplier is chosen (kept as the bill names it when it is
    // no longer among them); after chooseNewestSupplier the newest one is.
    // Ended failed with the first error; what could be read is taken all the same.
    void load(Ended ended);
    void chooseNewestSupplier() { selectNewest_ = true; }

    // A key the screen saw: its text, whether it is Enter and when. A code the
    // scanner finished is looked up; a product found appends its line.
    std::optional<Scanned> key(const QString& text, bool enter, qint64 nowMs);
    // A finished code, as it was typed.
    std::optional<Scanned> scanned(const QString& raw);

    std::optional<LinesFault> linesFault() const;
    // Stores the bill (check() and linesFault() found nothing): done, or the
    // store's error. A suggested number left as it was is taken afresh.
    void save(Ended ended);

    // Starts from the bill being edited (its lines, each keeping the rate of
    // its price_tax over its price_subtotal), or, without one, from the
    // initial lines (a replenishment's).
    void start(const std::optional<PurchaseOrder>& order, const std::vector<PurchaseOrderLine>& initialLines);
    // Sets the units (see unitsOf) and gives every line the category of its
    // unit (none when the unit is unknown).
    void setUnits(std::vector<Json> units);
    void setTaxes(const std::vector<Json>& taxes) { taxChoices_ = taxChoicesOf(taxes); }

    const std::vector<Json>& units() const { return units_; }
    const std::vector<TaxChoice>& taxChoices() const { return taxChoices_; }
    const std::vector<PurchaseLineItem>& lines() const { return lines_; }
    std::vector<PurchaseLineItem>& lines() { return lines_; }
    // The unit row of that id; none when the form has no such unit.
    const Json* unitOf(std::optional<long long> id) const;
    // The units a line may choose: those of its category (all without one).
    std::vector<const Json*> unitsFor(const PurchaseLineItem& line) const;

    // The price in `to` of a price in `from`: divided by from's
    // conversion_ratio and multiplied by to's. Unchanged when from is none or
    // equals to, when either unit is unknown, or when a ratio is not above 0.
    double calculatePrice(std::optional<long long> from, long long to, double price) const;

    // A line for a picked product or variant: quantity 1 in its purchase unit
    // (else unit 1, else the first unit; 1 "Unit" of category 1 without
    // units) at its cost converted from its own unit. A variant's line names
    // its template as the product and the variant apart.
    PurchaseLineItem lineFor(const ProductItem& item) const;
    // The same product fields given to the line at `index` (quantity and
    // rate stay).
    void chooseProduct(std::size_t index, const ProductItem& item);
    // A line for a scanned product record: in the scanned unit when both its
    // id and name are given, else in the product's purchase unit (uom_po_id,
    // else uom_id, else 1; 1 "Unit" of category 1 when the form has no such
    // unit), at standard_price converted from the product's uom_id.
    PurchaseLineItem lineForScanned(const Json& product, double quantity, std::optional<long long> uomId,
                                    std::optional<QString> uomName) const;
    void addLine(PurchaseLineItem line) { lines_.push_back(std::move(line)); }
    void removeLine(std::size_t index);
    // The line's price converted into the unit, which it then takes (its
    // name "Unit" when the form does not know it); quantity and category stay.
    void changeUnit(std::size_t index, long long uomId);

    // The lines' totals added exactly, as a real.
    double total() const;
    std::size_t lineCount() const override { return lines_.size(); }

    // The first fault of the lines that stops a save: none, a line without a
    // product, a quantity not above 0, or a unit outside the line's category;
    // in English.
    std::optional<QString> linesError() const;

    // What the save stores: the bill as edited (or a new draft), the lines
    // with subtotal, tax and total at the branch scale (see amounts()), their
    // exact sums, nothing paid.
    struct Header {
        QString name;
        long long partnerId = 0;
        QString partnerName;
        QDateTime orderDate;
        std::optional<QDateTime> expectedDate;
        QString notes;
    };
    PurchaseOrder bill(const std::optional<PurchaseOrder>& editing, const Header& header) const;

private:
    void apply(PurchaseOrderFormData data);
    // The unit a picked item is bought in.
    void giveUnit(PurchaseLineItem& line, long long wanted) const;
    // The unit's id, name and category; 1 "Unit" of category 1 without one.
    static void takeUnit(PurchaseLineItem& line, const Json* unit);

    std::vector<Json> units_;
    std::vector<TaxChoice> taxChoices_{TaxChoice{0.0, QStringLiteral("0%")}};
    std::vector<PurchaseLineItem> lines_;
    std::optional<Services> services_;
    std::optional<PurchaseOrder> order_;
    std::vector<Partner> suppliers_;
    std::shared_ptr<const BillScanCatalog> scan_;
    ScanBuffer scanner_;
    bool selectNewest_ = false;
};
