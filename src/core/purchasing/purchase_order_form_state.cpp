/*
 * Holds the lines and header of the vendor bill form while they are edited and turns them into a
 * bill to store. The constructor copies the given lines into lines_ and leaves the form loading;
 * load() then reads units, taxes, suppliers and products on a worker, and apply() puts them in
 * place. Choosing a product, changing a unit and scanning a barcode build or alter entries of
 * lines_, with prices converted through the units' ratios. save() needs a form that is neither
 * loading nor saving and has no faulty line, and gives the worker a finished copy made by bill().
 */
#include "core/purchasing/purchase_order_form_state.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/purchasing/purchase_order_form_data.h"
#include "core/purchasing/purchase_order_service.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

using JsonFields::valueOf;

// Reads an id kept as integer, float or text: 3, 3.0 and " 3 " all give 3, and 2.9 is cut to 2.
// NaN and infinity are turned away before the cast, which is undefined for them.
std::optional<long long> unitRowId(const Json& value)
{
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return static_cast<long long>(d);
    }
    if (value.is_string()) {
        bool ok = false;
        const long long id = value.get<QString>().trimmed().toLongLong(&ok);
        if (ok) return id;
    }
    return std::nullopt;
}

// Takes integers alone, so a category stored as text counts as absent. Unit ids are no concern
// here, since unitsOf has rewritten them as integers.
std::optional<long long> integerField(const Json& row, const char* key)
{
    const Json& value = valueOf(row, key);
    if (value.is_number_integer()) return value.get<long long>();
    return std::nullopt;
}

std::optional<QString> textField(const Json& row, const char* key)
{
    const Json& value = valueOf(row, key);
    if (value.is_null()) return std::nullopt;
    return JsonText::toText(value);
}

}  // namespace

// Without services the line and price rules still work, but load() and save() return at once.
PurchaseOrderFormState::PurchaseOrderFormState(QObject* parent) : DocumentFormState(parent) {}

PurchaseOrderFormState::PurchaseOrderFormState(Services services, std::optional<PurchaseOrder> order,
                                               const std::vector<PurchaseOrderLine>& initialLines, QObject* parent)
    : DocumentFormState(parent),
      services_(std::move(services)),
      order_(std::move(order))
{
    // Uses order_, because the parameter has already been moved from.
    start(order_, initialLines);
    QDate date = Clock::now().date();
    std::optional<QDate> expected;
    QString number;
    QString notes;
    if (order_) {
        if (order_->orderDate.isValid()) date = order_->orderDate.date();
        if (order_->expectedDate) expected = order_->expectedDate->date();
        number = order_->name;
        notes = order_->notes.value_or(QString());
        setPartner(order_->partnerId, order_->partnerName);
        Log::info(QStringLiteral("PO Form: bill %1 of partner %2 with %3 lines")
                      .arg(order_->name)
                      .arg(order_->partnerId)
                      .arg(order_->lines.size()));
    } else if (!initialLines.empty()) {
        Log::info(QStringLiteral("PO Form: %1 initial lines").arg(initialLines.size()));
    }
    open(number, date, expected, notes);
    // A prepared draft's number is a suggestion like the form's own.
    if (order_ && !order_->id) suggest(order_->name);
    // The form counts as loading from the start, so save() refuses until a load has ended.
    setLoading(true);
}

PurchaseOrderFormState::~PurchaseOrderFormState() = default;

void PurchaseOrderFormState::load(Ended ended)
{
    if (!services_) return;
    setLoading(true);
    const PurchaseOrderFormData::Sources sources{services_->store, services_->partners, services_->products,
                                                 services_->settings, services_->bills};
    // A prepared draft brings its own number, so a new one is generated just for a form without an
    // order.
    const bool suggestNumber = !order_;
    run([sources, suggestNumber] { return PurchaseOrderFormData::load(sources, suggestNumber); },
        [this, ended](PurchaseOrderFormData data) {
            // Copied before data is moved into apply(). A partial failure still applies what was
            // read and then reports the error.
            const std::optional<QString> error = data.error;
            apply(std::move(data));
            endLoad(ended, error ? Outcome::failed(*error) : Outcome::done());
        },
        [this, ended](const QString& message) { failLoad(ended, message); });
}

// Picks the supplier anew after a load: the newest one if selectNewest_ asks for it, else the one
// already chosen if it is still listed, else the order's own. The supplier list must therefore be
// in place before the choice is made.
void PurchaseOrderFormState::apply(PurchaseOrderFormData data)
{
    setUnits(std::move(data.units));
    setTaxes(data.taxes);
    scan_ = std::move(data.scan);
    suppliers_ = std::move(data.suppliers);
    const auto among = [this](long long id) {
        return std::any_of(suppliers_.begin(), suppliers_.end(), [id](const Partner& p) { return p.id == id; });
    };
    std::optional<long long> chosen = partnerId();
    if (chosen && !among(*chosen)) chosen.reset();
    if (order_ && !chosen) {
        // The bill's own supplier, found among them or kept as the bill names it.
        if (!among(order_->partnerId)) {
            Partner kept(order_->partnerId, order_->partnerName);
            kept.isCustomer = true;
            kept.isSupplier = true;
            suppliers_.push_back(std::move(kept));
            Log::info(QStringLiteral("PO Form: supplier %1 kept as the bill names it").arg(order_->partnerId));
        }
        chosen = order_->partnerId;
    }
    if (selectNewest_) {
        // The highest id is taken as the newest: 4, 9 and 7 select 9. The flag is cleared even if
        // no id is above 0, so a request holds for one load.
        long long newest = 0;
        for (const Partner& p : suppliers_) newest = std::max(newest, p.id.value_or(0));
        if (newest > 0) chosen = newest;
        selectNewest_ = false;
    }
    // Clearing first means that a choice missing from the list leaves the form without a supplier
    // instead of with a stale one.
    setPartner(std::nullopt, QString());
    for (const Partner& p : suppliers_) {
        if (chosen && p.id == chosen) setPartner(p.id, p.name);
    }
    if (!order_) suggest(data.suggestedNumber);
}

std::optional<PurchaseOrderFormState::Scanned> PurchaseOrderFormState::key(const QString& text, bool enter,
                                                                           qint64 nowMs)
{
    if (const auto code = scanner_.take(text, enter, nowMs)) return scanned(*code);
    return std::nullopt;
}

// Blank input gives nothing, an unknown code gives a Scanned marked as not found, and a match adds
// a line. A unit barcode counts as 1.0 of its unit, while other matches bring their own quantity.
std::optional<PurchaseOrderFormState::Scanned> PurchaseOrderFormState::scanned(const QString& raw)
{
    if (raw.trimmed().isEmpty()) return std::nullopt;
    Log::info(QStringLiteral("🔍 PO Form: Global barcode scan detected: ") + raw);
    const auto match = scan_ ? scan_->find(raw) : std::nullopt;
    if (!match) return Scanned{false, raw, {}};
    const Json& product = scan_->at(match->productIndex);
    PurchaseLineItem line;
    if (match->kind == BillScanCatalog::Kind::unitBarcode) {
        Log::info(QStringLiteral("✅ PO Form: UOM Barcode matched: ") + JsonText::toText(product.value("name", Json())));
        line = lineForScanned(product, 1.0, match->uomId, match->uomName);
    } else {
        line = lineForScanned(product, match->quantity, std::nullopt, std::nullopt);
    }
    const QString name = line.productName;
    addLine(std::move(line));
    markChanged();
    return Scanned{true, raw, name};
}

void PurchaseOrderFormState::save(Ended ended)
{
    // A refused save returns without calling ended.
    if (!services_ || isSaving() || isLoading() || !check().ok() || linesFault()) return;
    Header header;
    header.name = number();
    header.partnerId = *partnerId();
    header.partnerName = partnerName();
    // The form edits the day alone, so the time comes from the order or else the clock: a bill of
    // 14:30 moved to another day keeps 14:30.
    const QTime time = order_ && order_->orderDate.isValid() ? order_->orderDate.time() : Clock::now().time();
    header.orderDate = QDateTime(date(), time);
    if (secondDate()) header.expectedDate = QDateTime(*secondDate(), QTime(0, 0));
    header.notes = notes();
    // Built before the worker starts, so the worker does not read the form's own lines.
    const PurchaseOrder stored = bill(order_, header);
    PurchaseOrderService* bills = &services_->bills;
    store(
        [bills, stored, suggested = suggestedNumber()] {
            const long long id = bills->saveBill(stored, suggested);
            Log::info(QStringLiteral("✅ PO Form: bill %1 saved").arg(id));
            return id;
        },
        std::move(ended));
}

// Keeps the first row of each id and drops rows without a readable one: ids 3, "3" and 5 leave two
// units. The id is written back as an integer, the form unitOf and integerField compare. An empty
// result is replaced by two built-in units, so the form has something to offer.
std::vector<Json> PurchaseOrderFormState::unitsOf(const std::vector<Json>& rows)
{
    std::vector<Json> units;
    QSet<long long> seen;
    for (const Json& row : rows) {
        if (!row.is_object()) continue;
        const auto id = unitRowId(valueOf(row, "id"));
        if (!id || seen.contains(*id)) continue;
        seen.insert(*id);
        Json unit = row;
        unit["id"] = *id;
        units.push_back(std::move(unit));
    }
    if (!units.empty()) return units;
    return {Json{{"id", 1}, {"name", "Unit"}, {"conversion_ratio", 1.0}, {"uom_type", "reference"}},
            Json{{"id", 2}, {"name", "kg"}, {"conversion_ratio", 1.0}, {"uom_type", "reference"}}};
}

// Reads numbers and numeric text, so "12.5" gives 12.5; anything else, such as "abc" or null,
// counts as 0.
double PurchaseOrderFormState::safeDouble(const Json& value)
{
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = value.get<QString>().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

// Up to twelve significant digits without trailing zeros: 15.0 gives "15%" and 7.5 gives "7.5%".
QString PurchaseOrderFormState::rateLabel(double rate) { return QString::number(rate, 'g', 12) + QLatin1Char('%'); }

// 0% stands first whatever the table holds. A "percent" row with a numeric amount of 15 gives 15%;
// other rows go by their rate, and one without a numeric rate becomes 0% too.
std::vector<PurchaseOrderFormState::TaxChoice> PurchaseOrderFormState::taxChoicesOf(const std::vector<Json>& taxes)
{
    std::vector<TaxChoice> choices{TaxChoice{0.0, QStringLiteral("0%")}};
    for (const Json& tax : taxes) {
        if (!tax.is_object()) continue;
        // The catalogue pull keeps a percentage under "amount"; taxes made here under "rate".
        const bool percent = valueOf(tax, "amount_type") == "percent" && valueOf(tax, "amount").is_number();
        const Json& value = percent ? valueOf(tax, "amount") : valueOf(tax, "rate");
        const double rate = value.is_number() ? value.get<double>() : 0.0;
        choices.push_back(TaxChoice{rate, rateLabel(rate)});
    }
    return choices;
}

// An order's lines win over initialLines, even when the order has none. The tax rate is derived
// from the stored amounts: tax 1.05 on a subtotal of 7.00 gives 15.00, and a zero subtotal gives 0
// instead of a division by zero. Unit categories stay open until setUnits runs.
void PurchaseOrderFormState::start(const std::optional<PurchaseOrder>& order,
                                   const std::vector<PurchaseOrderLine>& initialLines)
{
    lines_.clear();
    const std::vector<PurchaseOrderLine>& source = order ? order->lines : initialLines;
    for (const PurchaseOrderLine& l : source) {
        PurchaseLineItem item;
        item.productId = l.productId;
        item.productName = l.productName;
        item.variantId = l.variantId;
        item.quantity = l.quantity;
        item.uomId = l.productUom;
        item.uomName = l.uomName;
        item.priceUnit = l.priceUnit;
        // An edited line keeps the rate it was saved with: a percentage with
        // two decimals, whatever the currency.
        item.taxRate =
            l.priceSubtotal != 0.0 ? Money::round(l.priceTax / l.priceSubtotal * 100.0, MoneyScale::two()) : 0.0;
        lines_.push_back(std::move(item));
    }
}

// Each line's category is looked up again, since start() sets a unit id but no category. Pointers
// from unitOf and unitsFor lead into units_ and must not be kept across this call.
void PurchaseOrderFormState::setUnits(std::vector<Json> units)
{
    units_ = std::move(units);
    for (PurchaseLineItem& line : lines_) {
        const Json* unit = unitOf(line.uomId);
        line.uomCategoryId = unit ? integerField(*unit, "category_id") : std::nullopt;
    }
}

const Json* PurchaseOrderFormState::unitOf(std::optional<long long> id) const
{
    if (!id) return nullptr;
    for (const Json& unit : units_) {
        if (valueOf(unit, "id") == *id) return &unit;
    }
    return nullptr;
}

// A line without a category is offered all units; one with a category is not offered units that
// lack one.
std::vector<const Json*> PurchaseOrderFormState::unitsFor(const PurchaseLineItem& line) const
{
    std::vector<const Json*> out;
    for (const Json& unit : units_) {
        if (!line.uomCategoryId || integerField(unit, "category_id") == line.uomCategoryId) out.push_back(&unit);
    }
    return out;
}

// Converts a price per unit by the ratio of the two sizes: 2.00 at ratio 1 becomes 2.00 / 1 * 12 =
// 24.00 at ratio 12, and 24.00 converts back to 2.00. The price stays as it is when the source is
// unset, equals the target, or either unit is not listed. Nothing is rounded and categories are
// not compared.
double PurchaseOrderFormState::calculatePrice(std::optional<long long> from, long long to, double price) const
{
    if (!from || *from == to) return price;
    const Json* fromUnit = unitOf(from);
    const Json* toUnit = unitOf(to);
    if (!fromUnit || !toUnit) return price;
    const auto ratioOf = [](const Json& unit) {
        // A missing ratio counts as 1, while an unreadable one becomes 0 and so stops the
        // conversion below.
        return unit.contains("conversion_ratio") ? safeDouble(unit["conversion_ratio"]) : 1.0;
    };
    const double fromRatio = ratioOf(*fromUnit);
    const double toRatio = ratioOf(*toUnit);
    // A unit without a size above 0 converts nothing.
    if (!(fromRatio > 0.0) || !(toRatio > 0.0)) return price;
    return price / fromRatio * toRatio;
}

// Sets id, name and category together, so none is left over from the previous unit. Null gives
// unit 1, "Unit", in category 1.
void PurchaseOrderFormState::takeUnit(PurchaseLineItem& line, const Json* unit)
{
    if (!unit) {
        line.uomId = 1;
        line.uomName = QStringLiteral("Unit");
        line.uomCategoryId = 1;
        return;
    }
    line.uomId = integerField(*unit, "id");
    line.uomName = textField(*unit, "name");
    line.uomCategoryId = integerField(*unit, "category_id");
}

// Falls back in steps: the wanted unit, unit 1, the first one listed, and for an empty list the
// default of takeUnit.
void PurchaseOrderFormState::giveUnit(PurchaseLineItem& line, long long wanted) const
{
    const Json* unit = unitOf(wanted);
    if (!unit) unit = unitOf(1);
    if (!unit && !units_.empty()) unit = &units_.front();
    takeUnit(line, unit);
}

// For a variant, productId names the template and variantId the variant: item 70 of template 12
// gives 12 and 70. The unit is set before the price, because the cost is converted from the
// product's own unit to the line's.
PurchaseLineItem PurchaseOrderFormState::lineFor(const ProductItem& item) const
{
    PurchaseLineItem line;
    const bool variant = item.type == QLatin1String(ProductItem::kVariant);
    line.productId = variant && item.productTmplId ? *item.productTmplId : item.id;
    line.productName = item.name;
    line.variantId = variant ? std::optional<long long>(item.id) : std::nullopt;
    giveUnit(line, item.uomPoId);
    line.priceUnit = calculatePrice(item.uomId, line.uomId.value_or(1), item.standardPrice);
    return line;
}

// The line's quantity and tax rate survive a change of product; name, unit and price come from the
// new one.
void PurchaseOrderFormState::chooseProduct(std::size_t index, const ProductItem& item)
{
    if (index >= lines_.size()) return;
    PurchaseLineItem chosen = lineFor(item);
    PurchaseLineItem& line = lines_[index];
    chosen.quantity = line.quantity;
    chosen.taxRate = line.taxRate;
    line = std::move(chosen);
}

PurchaseLineItem PurchaseOrderFormState::lineForScanned(const Json& product, double quantity,
                                                        std::optional<long long> uomId,
                                                        std::optional<QString> uomName) const
{
    PurchaseLineItem line;
    line.productId = JsonFields::lenientId(product, "id").value_or(0);
    line.productName = textField(product, "name").value_or(QString());
    line.quantity = quantity;
    // A scanned unit keeps its id and name even if units_ lacks it. Its category then stays open,
    // and linesFault does not test it.
    if (uomId && uomName) {
        line.uomId = uomId;
        line.uomName = uomName;
        const Json* unit = unitOf(uomId);
        line.uomCategoryId = unit ? integerField(*unit, "category_id") : std::nullopt;
    } else {
        // Without a scanned unit the purchase unit is preferred, then the product's own unit, then
        // unit 1.
        const auto wanted =
            JsonFields::lenientId(product, "uom_po_id").value_or(JsonFields::lenientId(product, "uom_id").value_or(1));
        takeUnit(line, unitOf(wanted));
    }
    const Json& cost = valueOf(product, "standard_price");
    line.priceUnit = safeDouble(cost);
    const auto productUnit = JsonFields::lenientId(product, "uom_id");
    // The cost is taken as per the product's own unit: 2.00 at ratio 1 becomes 24.00 on a line
    // whose unit has ratio 12.
    if (productUnit && productUnit != line.uomId)
        line.priceUnit = calculatePrice(productUnit, line.uomId.value_or(1), line.priceUnit);
    return line;
}

void PurchaseOrderFormState::removeLine(std::size_t index)
{
    if (index < lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
}

// The price is converted while uomId still names the old unit. uomCategoryId is left alone, so
// linesFault can notice a unit from another category.
void PurchaseOrderFormState::changeUnit(std::size_t index, long long uomId)
{
    if (index >= lines_.size()) return;
    PurchaseLineItem& line = lines_[index];
    line.priceUnit = calculatePrice(line.uomId, uomId, line.priceUnit);
    line.uomId = uomId;
    const Json* unit = unitOf(uomId);
    line.uomName = unit ? textField(*unit, "name") : std::optional<QString>(QStringLiteral("Unit"));
}

TaxedAmounts PurchaseLineItem::amounts(MoneyScale scale) const
{
    return TaxedAmounts::ofLine(quantity, priceUnit, taxRate, scale);
}

// Adds the line amounts at the branch scale just as bill() does, so the total shown matches the
// amount stored for the same lines.
double PurchaseOrderFormState::total() const
{
    const MoneyScale scale = MoneyScale::branch();
    Money sum = Money::zero(scale);
    for (const PurchaseLineItem& line : lines_) sum += line.amounts(scale).total;
    return sum.toReal();
}

// Stops at the first fault in line order, testing product, then quantity, then unit.
std::optional<PurchaseOrderFormState::LinesFault> PurchaseOrderFormState::linesFault() const
{
    for (const PurchaseLineItem& line : lines_) {
        if (line.productName.isEmpty()) return LinesFault{LinesFault::Kind::noProduct, {}};
        // The negated test also refuses NaN, for which every > comparison is false.
        if (!(line.quantity > 0.0)) return LinesFault{LinesFault::Kind::badQuantity, line.productName};
        if (line.uomCategoryId && line.uomId) {
            const Json* unit = unitOf(line.uomId);
            // A unit missing from the list passes untested, while a listed one without a category
            // fails against a line that has one.
            if (unit && integerField(*unit, "category_id") != line.uomCategoryId)
                return LinesFault{LinesFault::Kind::wrongUnit, line.productName};
        }
    }
    return std::nullopt;
}

std::optional<QString> PurchaseOrderFormState::linesError() const
{
    const auto fault = linesFault();
    if (!fault) return std::nullopt;
    switch (fault->kind) {
        case LinesFault::Kind::noProduct:
            return QStringLiteral("Please select a product for all lines");
        case LinesFault::Kind::badQuantity:
            return QStringLiteral("Quantity must be greater than 0");
        case LinesFault::Kind::wrongUnit:
            break;
    }
    return QStringLiteral("Invalid UOM for ") + fault->productName +
           QStringLiteral(". Please select a unit from the correct category.");
}

// Editing starts from the given order, so its id, state and other fields not set here carry over,
// while a new bill becomes a draft. The lines are rebuilt from the form, which is why the old ones
// are cleared first.
PurchaseOrder PurchaseOrderFormState::bill(const std::optional<PurchaseOrder>& editing, const Header& header) const
{
    PurchaseOrder bill = editing.value_or(PurchaseOrder{});
    bill.name = header.name.trimmed();
    bill.partnerId = header.partnerId;
    bill.partnerName = header.partnerName;
    bill.orderDate = header.orderDate;
    bill.expectedDate = header.expectedDate;
    if (!editing) bill.state = QString::fromLatin1(PurchaseOrder::kDraft);
    bill.amountPaid = 0.0;
    bill.paymentState = QString::fromLatin1(PurchaseOrder::kNotPaid);
    const QString notes = header.notes.trimmed();
    bill.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
    bill.lines.clear();
    const MoneyScale scale = MoneyScale::branch();
    // Totals add up the line amounts instead of taxing the sum: two lines with tax 0.33 each give
    // an amountTax of 0.66, so the header agrees with its lines.
    TaxedAmounts sum = TaxedAmounts::zero(scale);
    for (const PurchaseLineItem& item : lines_) {
        PurchaseOrderLine l;
        l.productId = item.productId;
        l.productName = item.productName;
        l.variantId = item.variantId;
        l.quantity = item.quantity;
        l.productUom = item.uomId;
        l.uomName = item.uomName;
        l.priceUnit = item.priceUnit;
        const TaxedAmounts amounts = item.amounts(scale);
        l.priceSubtotal = amounts.subtotal.toReal();
        l.priceTax = amounts.tax.toReal();
        l.priceTotal = amounts.total.toReal();
        sum += amounts;
        bill.lines.push_back(std::move(l));
    }
    bill.amountTotal = sum.total.toReal();
    bill.amountTax = sum.tax.toReal();
    return bill;
}
