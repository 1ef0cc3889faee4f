/*
 * Takes supplier returns from a bill's lines to booked stock and ledger entries. loadFromInvoice
 * copies a bill into an unsaved draft, remainingOf tells what other returns leave of it, and
 * returnableLines and changeQuantity hold the draft's lines to that. createReturn stores the
 * draft, confirmReturn turns it into stock moves and a refund entry, and markAsPaid then books the
 * supplier's refunds. Writes check the signed-in user's right first, and those on a stored return
 * read its row again inside the store unit, so that the state they test is the state they replace.
 */
#include "core/purchasing/supplier_return_service.h"

#include "core/accounting/journal_entry_service.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/document_stock.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/document_payment.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/users/signed_in_user.h"

#include <algorithm>

namespace {

[[noreturn]] void refuseReturn(const char* message) { throw PosError(QString::fromUtf8(message)); }

// The part of a quantity below which two are taken as equal.
constexpr double kReturnQuantityEpsilon = 1e-9;

// Reads the saved number counter. A missing value, text that is not a number, one too large for
// long long and anything below 1 all give 0, which leaves the row count to decide.
long long storedNumber(const std::optional<QString>& value)
{
    bool ok = false;
    const long long n = value ? value->toLongLong(&ok) : 0;
    return ok && n > 0 ? n : 0;
}

// The line with that quantity of it returned: the subtotal at its unit price
// and the tax at the tax a unit bore, each rounded once to the branch scale,
// and the total their exact sum.
SupplierReturnLine returnedPartOf(const SupplierReturnLine& line, double quantity, double taxPerUnit)
{
    // With two decimals, 3 pieces at 1.99 with 0.20 tax each give 5.97 and 0.60, total 6.57. The
    // total adds the rounded parts, so a line's figures always agree with each other.
    const MoneyScale scale = MoneyScale::branch();
    const Money subtotal = Money::fromReal(line.priceUnit * quantity, scale);
    const Money tax = Money::fromReal(taxPerUnit * quantity, scale);
    return line.copyWith(quantity, subtotal.toReal(), tax.toReal(), (subtotal + tax).toReal());
}

}  // namespace

SupplierReturnService& SupplierReturnService::instance() { return SharedInstance<SupplierReturnService>::get(); }

SupplierReturnService::SupplierReturnService(SimpleDatabaseService& store, PurchaseOrderService& bills,
                                             ProductMoveService& moves, JournalEntryService& entries,
                                             const SignedInUser& signedIn)
    : store_(store),
      bills_(bills),
      moves_(moves),
      entries_(entries),
      signedIn_(signedIn)
{}

void SupplierReturnService::requireRight() const
{
    // Throws when the right is missing, so callers put it first, before they open a unit or read
    // anything.
    if (!signedIn_.hasAccess(QString::fromLatin1(kRight))) refuseReturn(kNoRight);
}

QString SupplierReturnService::returnName(long long number)
{
    // Pads to three digits and lets longer numbers grow: 7 gives RETURN/007 and 1000 gives
    // RETURN/1000.
    return QStringLiteral("RETURN/") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

// Reserves nothing: two calls in a row give the same number. createReturn works the number out
// again when it stores the return.
QString SupplierReturnService::generateReturnNumber()
{
    const long long handedOut = storedNumber(store_.migrationState(QString::fromLatin1(kNumberKey)));
    const auto count = static_cast<long long>(store_.countRecords(kTable));
    // The counter covers deleted returns and the count covers rows stored without a counter. With
    // 12 handed out and 9 rows left the next is 13, where the count alone would give 10 again.
    return returnName(std::max(handedOut, count) + 1);
}

SupplierReturn SupplierReturnService::readRow(const Json& row) { return SupplierReturn::fromMap(row); }

SupplierReturnService::ListPage SupplierReturnService::listPage(const ListQuery& query)
{
    RecordPage found = store_.findPage(
        kTable, DocumentFields::newestFirstPage("return_date", DocumentFields::stateConditions(query.state), query));
    ListPage out;
    out.returns.reserve(found.records.size());
    out.returns = JsonFields::readEachReadable<SupplierReturn>(found.records, kTable);
    // The cursor is the store page's own, so paging does not depend on which rows could be turned
    // into returns.
    out.next = found.next;
    return out;
}

std::vector<SupplierReturn> SupplierReturnService::getReturnsByOriginalInvoiceId(long long billId)
{
    std::vector<SupplierReturn> out;
    for (const Json& row : store_.findRecords(kTable, "original_invoice_id", billId)) {
        // A row that cannot be read throws here instead of being passed over. remainingOf builds
        // on this list, and a skipped return would make too much of the bill look returnable.
        SupplierReturn r = readRow(row);
        // Checks the parsed field as well as the lookup; a return without a bill id never equals
        // billId.
        if (r.originalInvoiceId == billId) out.push_back(std::move(r));
    }
    return out;
}

std::optional<SupplierReturn> SupplierReturnService::getReturnById(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    if (!row) return std::nullopt;
    return readRow(*row);
}

std::optional<SupplierReturn> SupplierReturnService::findReturn(StoreUnit& unit, long long id)
{
    // Reads through the unit's table, so the unit must have been opened with kTable among its
    // tables.
    const auto row = unit.table(kTable).find(id);
    if (!row) return std::nullopt;
    return readRow(*row);
}

long long SupplierReturnService::createReturn(const SupplierReturn& r)
{
    requireRight();
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        const QString key = QString::fromLatin1(kNumberKey);
        // Taken inside the unit that also appends the row, so the number and the row that uses it
        // belong to one write.
        const long long number =
            std::max(storedNumber(unit.migrationState(key)), static_cast<long long>(rows.count())) + 1;
        unit.setMigrationState(key, QString::number(number));
        SupplierReturn stored = r;
        // Id and number run separately: the number comes from the counter, the id from the table,
        // so RETURN/013 need not have id 13.
        stored.id = rows.nextId();
        stored.name = returnName(number);
        // Whatever state the caller passes, a new return starts as a draft; becoming confirmed
        // goes through confirmReturn, which books the stock and the entry.
        stored.state = QString::fromLatin1(SupplierReturn::kDraft);
        stored.createdAt = stored.updatedAt = Clock::now();
        rows.append(stored.toMap());
        return *stored.id;
    });
}

bool SupplierReturnService::updateReturn(long long id, const SupplierReturn& r)
{
    requireRight();
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        const auto stored = findReturn(unit, id);
        if (!stored) return false;
        // Tested on the stored row, not on the caller's copy, which may still say draft after the
        // return was confirmed elsewhere.
        if (!stored->isDraft()) refuseReturn(kNotDraftToUpdate);
        SupplierReturn fresh = r;
        fresh.id = id;
        // Name, state and creation time are kept from the stored row, so an edit cannot renumber
        // or confirm a return.
        fresh.name = stored->name;
        fresh.state = stored->state;
        fresh.createdAt = stored->createdAt;
        fresh.updatedAt = Clock::now();
        return unit.table(kTable).replace(id, fresh.toMap());
    });
}

bool SupplierReturnService::deleteReturn(long long id)
{
    requireRight();
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        const auto stored = findReturn(unit, id);
        if (!stored) return false;
        if (!stored->isDraft()) refuseReturn(kNotDraftToDelete);
        // The number counter is left alone, so createReturn does not give the deleted return's
        // number to a later one.
        return unit.table(kTable).remove(id);
    });
}

std::optional<SupplierReturn> SupplierReturnService::loadFromInvoice(long long billId)
{
    const auto bill = bills_.getOrderById(billId);
    if (!bill) {
        Log::info(QStringLiteral("Invoice not found"));
        return std::nullopt;
    }
    SupplierReturn r;
    // The draft lives in memory: it has no id, and its number is a suggestion until createReturn
    // stores it.
    r.name = generateReturnNumber();
    r.partnerId = bill->partnerId;
    r.partnerName = bill->partnerName;
    r.originalInvoiceId = bill->id;
    r.originalInvoiceName = bill->name;
    r.returnDate = Clock::now();
    // These are the whole bill's totals and fit the uncut lines below. Whoever cuts the lines must
    // call recalculateTotals(), as the form's useBill() does.
    r.amountTotal = bill->amountTotal;
    r.amountTax = bill->amountTax;
    for (const auto& l : bill->lines) {
        SupplierReturnLine line;
        line.productId = l.productId;
        line.productName = l.productName;
        line.variantId = l.variantId;
        line.variantName = l.variantName;
        line.quantity = l.quantity;
        line.priceUnit = l.priceUnit;
        line.priceSubtotal = l.priceSubtotal;
        line.priceTax = l.priceTax;
        line.priceTotal = l.priceTotal;
        // The bill line's id goes into the link, and the return line's own id stays empty. The
        // link is what later ties the line to its remainder, tax per unit and unit.
        line.originalInvoiceLineId = l.id;
        r.lines.push_back(std::move(line));
    }
    return r;
}

QString SupplierReturnService::productKey(const SupplierReturnLine& line)
{
    // A line without a variant uses 0, so product 12 gives "12_0" and its variant 5 gives "12_5",
    // counted apart.
    return QString::number(line.productId) + QLatin1Char('_') + QString::number(line.variantId.value_or(0));
}

SupplierReturnService::Remaining SupplierReturnService::remainingOf(long long billId,
                                                                    std::optional<long long> excludeReturnId)
{
    Remaining out;
    const auto bill = bills_.getOrderById(billId);
    if (!bill) return out;
    std::map<QString, double> billedByKey;
    std::map<long long, double> billedByLine;
    for (const auto& l : bill->lines) {
        SupplierReturnLine probe;
        probe.productId = l.productId;
        probe.variantId = l.variantId;
        billedByKey[productKey(probe)] += l.quantity;
        if (l.id) {
            billedByLine[*l.id] += l.quantity;
            // Kept for changeQuantity, which can no longer derive the rate from a line set to 0. A
            // bill line with no quantity gets 0 rather than a division by zero.
            out.taxPerUnit[*l.id] = l.quantity > 0 ? l.priceTax / l.quantity : 0.0;
        }
    }
    std::map<QString, double> returnedByKey;
    std::map<long long, double> returnedByLine;
    for (const SupplierReturn& r : getReturnsByOriginalInvoiceId(billId)) {
        // The state is not looked at: drafts use up the bill's quantities just as confirmed
        // returns do.
        if (excludeReturnId && r.id == excludeReturnId) continue;
        for (const auto& l : r.lines) {
            returnedByKey[productKey(l)] += l.quantity;
            if (l.originalInvoiceLineId) returnedByLine[*l.originalInvoiceLineId] += l.quantity;
        }
    }
    // Indexing returnedByKey gives 0 for a product not returned yet. The floor at 0 keeps an
    // over-returned product from showing a negative remainder.
    for (const auto& [key, billed] : billedByKey) out.byProduct[key] = std::max(0.0, billed - returnedByKey[key]);
    for (const auto& [line, billed] : billedByLine) out.byBillLine[line] = std::max(0.0, billed - returnedByLine[line]);
    return out;
}

double SupplierReturnService::lineRemaining(const Remaining& remaining, const std::vector<SupplierReturnLine>& lines,
                                            std::size_t index)
{
    // Throws std::out_of_range for an index past the end, so callers test the index first.
    const SupplierReturnLine& line = lines.at(index);
    const QString key = productKey(line);
    const auto byKey = remaining.byProduct.find(key);
    double left = byKey == remaining.byProduct.end() ? 0.0 : byKey->second;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Other lines of the same product share its remainder: with 10 left and another line
        // holding 4, this one may hold 6. The line's own quantity is not subtracted, since the
        // result is its maximum, not what can be added.
        if (i != index && productKey(lines[i]) == key) left -= lines[i].quantity;
    }
    if (line.originalInvoiceLineId) {
        const auto byLine = remaining.byBillLine.find(*line.originalInvoiceLineId);
        double ofLine = byLine == remaining.byBillLine.end() ? 0.0 : byLine->second;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != index && lines[i].originalInvoiceLineId == line.originalInvoiceLineId) ofLine -= lines[i].quantity;
        }
        // Both limits hold, so the smaller one wins: 6 left of the product but 2 of the bill line
        // gives 2.
        left = std::min(left, ofLine);
    }
    return std::max(0.0, left);
}

std::vector<SupplierReturnLine> SupplierReturnService::returnableLines(const std::vector<SupplierReturnLine>& billLines,
                                                                       const Remaining& remaining)
{
    std::vector<SupplierReturnLine> out;
    for (const auto& l : billLines) {
        const auto byKey = remaining.byProduct.find(productKey(l));
        double quantity = byKey == remaining.byProduct.end() ? 0.0 : byKey->second;
        if (l.originalInvoiceLineId) {
            const auto byLine = remaining.byBillLine.find(*l.originalInvoiceLineId);
            // A linked line found in byBillLine is held to the smaller of the two remainders; one
            // not found there keeps the product's.
            if (byLine != remaining.byBillLine.end()) quantity = std::min(quantity, byLine->second);
        }
        // Lines with nothing left are dropped, so an empty result means the bill has nothing more
        // to return, which the form treats as a refusal.
        if (quantity <= 0) continue;
        // The tax follows the quantity: a bill line of 10 with 5.00 tax and 4 left comes back with
        // 2.00.
        out.push_back(returnedPartOf(l, quantity, l.quantity > 0 ? l.priceTax / l.quantity : 0.0));
    }
    return out;
}

SupplierReturnService::QuantityChange SupplierReturnService::changeQuantity(SupplierReturn& r,
                                                                            const Remaining& remaining,
                                                                            std::size_t index, double asked)
{
    QuantityChange change;
    // A bad index or a negative quantity leaves the return untouched, and the default change is
    // returned.
    if (index >= r.lines.size() || asked < 0) return change;
    change.remaining = lineRemaining(remaining, r.lines, index);
    // Asking for 5 with 2 left stores 2 and sets capped. The epsilon lets a quantity pass that
    // exceeds the limit by mere floating-point error.
    if (asked > change.remaining + kReturnQuantityEpsilon) {
        change.capped = true;
        asked = change.remaining;
    }
    const SupplierReturnLine& line = r.lines[index];
    double taxPerUnit = 0.0;
    // The rate comes from the line while it has a quantity. Once set to 0 its tax is 0 too, so
    // going from 0 back to 3 takes the rate from the bill line; without a link the tax stays 0.
    if (line.quantity > 0) {
        taxPerUnit = line.priceTax / line.quantity;
    } else if (line.originalInvoiceLineId) {
        const auto it = remaining.taxPerUnit.find(*line.originalInvoiceLineId);
        if (it != remaining.taxPerUnit.end()) taxPerUnit = it->second;
    }
    // The new line is complete before it is assigned, which matters because `line` refers to the
    // very element being replaced.
    r.lines[index] = returnedPartOf(line, asked, taxPerUnit);
    r.recalculateTotals();
    change.changed = true;
    return change;
}

QString SupplierReturnService::shortageMessage(const Shortage& shortage)
{
    return QStringLiteral("⚠️ Insufficient stock for ") + shortage.displayName +
           QStringLiteral(" to return.\nTotal Qty: ") + QString::number(shortage.total, 'f', 2) +
           QStringLiteral(", Available: ") + QString::number(shortage.available, 'f', 2);
}

std::optional<SupplierReturnService::Shortage> SupplierReturnService::shortageOf(
    const std::vector<std::pair<QString, double>>& totals)
{
    for (const auto& [key, total] : totals) {
        // Keys come from stockTotals as "v_" or "p_" and the id; both prefixes are two characters,
        // which mid(2) cuts off.
        const bool variant = key.startsWith(QLatin1String("v_"));
        const long long id = key.mid(2).toLongLong();
        const auto record = store_.findRecord(variant ? "product_variants" : "products", id);
        if (!record) continue;
        const Json& allowNegative = JsonFields::valueOf(*record, "allow_negative_stock");
        // A product allowed to go below zero is not checked at all.
        if (allowNegative.is_number() && allowNegative.get<double>() == 1) continue;
        const double available = JsonFields::realOr(*record, "qty_available", 0.0);
        // The margin absorbs rounding in summed quantities: 0.1 plus 0.2 is slightly above 0.3 in
        // binary, yet must pass with 0.3 in stock.
        if (total <= available + kReturnQuantityEpsilon) continue;
        QString name = variant ? JsonFields::textOr(*record, "display_name", QString()) : QString();
        if (name.isEmpty()) name = JsonFields::textOr(*record, "name", QString());
        if (name.isEmpty())
            name = (variant ? QStringLiteral("Variant ") : QStringLiteral("Product ")) + QString::number(id);
        // Stops at the first shortage in the order of the lines, so one message names one product
        // even when several fall short.
        return Shortage{name, total, available};
    }
    return std::nullopt;
}

namespace {

// The unit of each bill line, by its id.
std::map<long long, std::optional<long long>> billLineUnits(const std::optional<PurchaseOrder>& bill)
{
    std::map<long long, std::optional<long long>> units;
    if (!bill) return units;
    for (const auto& l : bill->lines) {
        // Lines without an id are left out, as no return line can point to them. A listed line may
        // still have no unit.
        if (l.id) units[*l.id] = l.productUom;
    }
    return units;
}

// Each product's or variant's total in the moves, in the order they first appear.
std::vector<std::pair<QString, double>> stockTotals(const std::vector<ProductMove>& planned)
{
    std::vector<std::pair<QString, double>> totals;
    for (const ProductMove& m : planned) {
        // The prefix keeps variant 5 and product 5 apart. Return moves carry negative quantities,
        // so the sign is turned: moves of -3 and -2 total 5 going out.
        const QString key = m.variantId ? QStringLiteral("v_") + QString::number(*m.variantId)
                                        : QStringLiteral("p_") + QString::number(m.productId);
        // A linear search over a vector keeps the order of first appearance, which decides the
        // shortage reported first.
        auto it = std::find_if(totals.begin(), totals.end(), [&key](const auto& t) { return t.first == key; });
        if (it == totals.end())
            totals.emplace_back(key, -m.quantity);
        else
            it->second -= m.quantity;
    }
    return totals;
}

// Prepares the moves without writing them. checkStock and confirmReturn both go through here, so
// the early check and the booking count the same quantities in the same units.
std::vector<ProductMove> plannedReturnMoves(ProductMoveService& moves, const SupplierReturn& r,
                                            const std::map<long long, std::optional<long long>>& units)
{
    std::vector<ProductMove> planned;
    planned.reserve(r.lines.size());
    for (const auto& l : r.lines) {
        ProductMoveService::MoveOptions options;
        options.variantId = l.variantId;
        options.variantName = l.variantName;
        options.referenceId = r.id;
        options.referenceName = QStringLiteral("Return ") + r.name;
        options.moveDate = r.returnDate;
        if (l.originalInvoiceLineId) {
            const auto unit = units.find(*l.originalInvoiceLineId);
            // The quantity is in the bill line's unit, so the move has to name it. Without a link,
            // or with a bill line not found, the option keeps its default.
            if (unit != units.end()) options.uomId = unit->second;
        }
        // Goods leave the stock, hence the negated quantity: returning 3 plans a move of -3.
        planned.push_back(moves.checkMove(QStringLiteral("out"), QStringLiteral("Supplier return to ") + r.partnerName,
                                          l.productId, l.productName, -l.quantity, options));
    }
    return planned;
}

}  // namespace

std::optional<SupplierReturnService::Shortage> SupplierReturnService::checkStock(
    const std::vector<SupplierReturnLine>& lines, std::optional<long long> billId)
{
    // A bare return is enough to carry the lines, as these moves are totalled and then dropped.
    SupplierReturn probe;
    probe.lines = lines;
    const auto units = billLineUnits(billId ? bills_.getOrderById(*billId) : std::nullopt);
    return shortageOf(stockTotals(plannedReturnMoves(moves_, probe, units)));
}

std::vector<std::string> SupplierReturnService::confirmTables() const
{
    std::vector<std::string> tables{kTable, ProductMoveService::kTable};
    for (const auto& t : PurchaseOrderService::unitTables()) tables.push_back(t);
    for (const auto& t : JournalEntryService::unitTables()) {
        // Journal tables already listed are skipped, so a table shared with the stock or bill part
        // is not named twice.
        if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
    }
    return tables;
}

SupplierReturn SupplierReturnService::confirmReturn(const SupplierReturn& shown)
{
    requireRight();
    if (!shown.id) refuseReturn(kNotFound);
    const long long id = *shown.id;
    // Declared outside the unit because the stock is recalculated from it after the unit has
    // ended.
    DocumentStock::Moved moved;
    SupplierReturn confirmed = store_.inUnit(confirmTables(), [&](StoreUnit& unit) {
        // Read again inside the unit: a second confirmation finds the state already confirmed and
        // is refused, so stock and ledger are not booked twice.
        auto r = findReturn(unit, id);
        if (!r) refuseReturn(kNotFound);
        if (!r->isDraft()) refuseReturn(kNotDraftToConfirm);
        // What the form shows is what is checked and booked.
        r->partnerId = shown.partnerId;
        r->partnerName = shown.partnerName;
        r->notes = shown.notes;
        r->lines = shown.lines;
        // The ledger entry below takes these totals, so they must match the lines just taken over.
        // Name and return date stay as stored.
        r->recalculateTotals();
        const auto bill =
            r->originalInvoiceId ? PurchaseOrderService::findOrder(unit, *r->originalInvoiceId) : std::nullopt;
        const std::vector<ProductMove> planned = plannedReturnMoves(moves_, *r, billLineUnits(bill));
        // Must come before writeMoves: the check compares the outgoing totals with the stock
        // before this return has been taken from it.
        if (const auto shortage = shortageOf(stockTotals(planned))) throw PosError(shortageMessage(*shortage));
        moves_.writeMoves(unit, planned);
        for (const auto& m : planned) {
            const std::pair<long long, std::optional<long long>> product{m.productId, m.variantId};
            // Keeps each product and variant pair once, so two lines of one product lead to a
            // single recalculation.
            if (std::find(moved.begin(), moved.end(), product) == moved.end()) moved.push_back(product);
        }
        std::vector<Json> ledgerLines;
        for (const auto& l : r->lines) {
            ledgerLines.push_back(Json{{"product_id", l.productId},
                                       {"product_name", l.productName},
                                       {"variant_name", l.variantName.value_or(QString())},
                                       {"quantity", l.quantity},
                                       {"price_unit", l.priceUnit},
                                       {"price_subtotal", l.priceSubtotal}});
        }
        JournalEntryService::InvoiceOptions options;
        options.referenceId = id;
        entries_.createInvoiceEntry(unit, r->returnDate, QStringLiteral("in_refund"), ledgerLines, r->partnerId,
                                    r->partnerName, r->amountTotal, r->amountTax, r->name, options);
        r->state = QString::fromLatin1(SupplierReturn::kConfirmed);
        r->updatedAt = Clock::now();
        // The confirmed state is written in the same unit as the moves and the entry, so the row
        // does not say confirmed without them.
        unit.table(kTable).replace(id, r->toMap());
        return *r;
    });
    // Runs after the unit, when the new moves are in the store for the quantities to be worked out
    // from.
    DocumentStock::recalculate(moves_, moved);
    Log::info(QStringLiteral("✅ Return ") + confirmed.name + QStringLiteral(" confirmed successfully"));
    return confirmed;
}

SupplierReturn SupplierReturnService::markAsPaid(long long id, const QString& methodName, const QString& reference,
                                                 double amount)
{
    requireRight();
    std::vector<std::string> tables{kTable};
    for (const auto& t : JournalEntryService::unitTables()) tables.push_back(t);
    SupplierReturn paid = store_.inUnit(tables, [&](StoreUnit& unit) {
        auto r = findReturn(unit, id);
        if (!r) refuseReturn(kNotFound);
        // The order of these checks decides the message: a draft is told it is not confirmed
        // before its payment state or the amount is considered.
        if (!r->isConfirmed()) refuseReturn(kNotConfirmed);
        if (r->isPaid()) refuseReturn(kAlreadyPaid);
        // The amount is measured against what is still open, not the total: after 60 of 100 has
        // been refunded, 40 is left to judge by.
        if (!DocumentPayment::acceptable(amount, r->residualAt(MoneyScale::branch()).toReal()))
            refuseReturn(kInvalidAmount);
        // Inbound, because here the supplier pays. An empty reference falls back to the return's
        // name, so the entry can still be traced to it.
        entries_.createPaymentEntry(unit, QStringLiteral("Refund for return ") + r->name, r->partnerId, r->partnerName,
                                    QStringLiteral("supplier"), methodName, amount,
                                    reference.isEmpty() ? r->name : reference, QStringLiteral("inbound"),
                                    QStringLiteral("posted"));
        const MoneyScale scale = MoneyScale::branch();
        // Added as Money so that repeated part refunds do not gather binary error: 33.33 three
        // times is exactly 99.99.
        r->amountRefunded = (Money::fromReal(r->amountRefunded, scale) + Money::fromReal(amount, scale)).toReal();
        // Paid when no more than the currency's smallest unit is left.
        const bool settled = r->residualAt(scale).units() <= 1;
        // With two decimals, 99.99 refunded of 100.00 leaves one unit and counts as paid, while
        // 99.98 leaves two and stays partial.
        r->paymentState = QString::fromLatin1(settled ? SupplierReturn::kPaid : SupplierReturn::kPartial);
        r->updatedAt = Clock::now();
        unit.table(kTable).replace(id, r->toMap());
        return *r;
    });
    Log::info(QStringLiteral("✅ Return ") + paid.name + QStringLiteral(" marked as paid"));
    return paid;
}
