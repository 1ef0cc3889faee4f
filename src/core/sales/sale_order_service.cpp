/*
 * Stores sale orders, numbers them and moves them between stages up to the customer invoice. The
 * methods that write call requireRight() first and then work in a store unit; stage moves, line
 * edits and invoicing read the row inside it and decide on what is stored, not on what a screen
 * showed. allows() holds the stage rules for moveStage() and the invoice, while saveLines() checks
 * for a quotation itself. Numbers come from a highest-number entry in the store's migration state,
 * which createOrder() advances along with the order it appends.
 */
#include "core/sales/sale_order_service.h"

#include "core/common/json_fields.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/sales/customer_invoice_service.h"
#include "core/users/signed_in_user.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {

const char* const kOrdersTable = SaleOrderService::kTable;

// The counter of a number of the series ("SO/2026/042" gives 42); none for another text.
std::optional<long long> orderCounterOf(const QString& name)
{
    // At most 15 digits, so the value fits a long long. The year is matched but not used, so one
    // counter runs on across years: numbers of 2025 and 2026 ending in 042 both give 42.
    static const QRegularExpression series(QStringLiteral("^SO/\\d{4}/(\\d{1,15})$"));
    const auto match = series.match(name);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toLongLong();
}

std::optional<long long> storedOrderHighest(const std::optional<QString>& value)
{
    if (!value) return std::nullopt;
    bool ok = false;
    const long long n = value->toLongLong(&ok);
    // Text that is not a number counts as no counter, and nextNumber() then looks through the
    // rows.
    return ok ? std::optional<long long>(n) : std::nullopt;
}

QString orderNumberText(long long counter)
{
    // The counter is padded to three digits and grows past them: 7 gives 007 and 1000 stays 1000.
    // The year is the clock's at the time of the call.
    return QStringLiteral("SO/%1/%2").arg(Clock::now().date().year()).arg(counter, 3, 10, QLatin1Char('0'));
}

std::vector<RecordCondition> tabConditions(SaleOrderService::Tab tab)
{
    using Op = RecordCondition::Op;
    switch (tab) {
        case SaleOrderService::Tab::Quotations:
            return {RecordCondition{"stage", Op::Equal, SaleOrder::kQuotation}};
        case SaleOrderService::Tab::Orders:
            // An invoiced order stays in this tab, as no other one lists that stage.
            return {RecordCondition{"stage", Op::OneOf, Json::array({SaleOrder::kOrder, SaleOrder::kInvoiceCreated})}};
        case SaleOrderService::Tab::Cancelled:
            return {RecordCondition{"stage", Op::Equal, SaleOrder::kCancelled}};
    }
    return {};
}

std::vector<std::string> invoiceUnitTables()
{
    std::vector<std::string> tables{kOrdersTable};
    for (const auto& t : CustomerInvoiceService::unitTables()) {
        // The unit must cover the tables of both services; one that the invoice service names too
        // is listed once.
        if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
    }
    return tables;
}

}  // namespace

SaleOrderService& SaleOrderService::instance() { return SharedInstance<SaleOrderService>::get(); }

SaleOrderService::SaleOrderService(SimpleDatabaseService& store, CustomerInvoiceService& invoices,
                                   SignedInUser& signedIn)
    : store_(store),
      invoices_(invoices),
      signedIn_(signedIn)
{}

bool SaleOrderService::allows(Move move, const QString& stage)
{
    switch (move) {
        case Move::Confirm:
            return stage == QLatin1String(SaleOrder::kQuotation);
        case Move::Cancel:
            // An order whose invoice was made can no longer be cancelled. Since ResetToDraft asks
            // for a cancelled one, it cannot get back to a quotation through these moves either.
            return stage != QLatin1String(SaleOrder::kInvoiceCreated);
        case Move::ResetToDraft:
            return stage == QLatin1String(SaleOrder::kCancelled);
        case Move::Invoice:
            // A quotation may be invoiced without being confirmed first.
            return stage != QLatin1String(SaleOrder::kInvoiceCreated) && stage != QLatin1String(SaleOrder::kCancelled);
    }
    return false;
}

void SaleOrderService::requireRight() const
{
    if (!signedIn_.hasAccess(QString::fromLatin1(kRight))) throw PosError(QString::fromUtf8(kNoRight));
}

std::vector<SaleOrder> SaleOrderService::getAllOrders()
{
    return JsonFields::readEach<SaleOrder>(store_.readTable(kTable));
}

std::optional<SaleOrder> SaleOrderService::getOrderById(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    return row ? std::optional<SaleOrder>(SaleOrder::fromMap(*row)) : std::nullopt;
}

long long SaleOrderService::nextNumber(StoreUnit& unit)
{
    StoreTable& rows = unit.table(kTable);
    auto highest = storedOrderHighest(unit.migrationState(QString::fromLatin1(kHighestNumberKey)));
    if (!highest) {
        // Orders stored before the counter was kept: above every number they bear.
        highest = 0;
        for (const Json& row : rows.all()) {
            const auto counter = orderCounterOf(JsonFields::textOr(row, "name", QString()));
            if (counter) highest = std::max(*highest, *counter);
        }
    }
    // The row count is a floor too, which covers orders whose names are not of the series. A
    // highest of 42 with 40 rows gives the number after 42; with 50 rows, the one after 50.
    // Nothing is written here.
    return RecordIds::after(std::max(*highest, static_cast<long long>(rows.count())));
}

QString SaleOrderService::generateOrderNumber()
{
    // Only a suggestion: the counter is not advanced, so two forms opened together can show the
    // same number. TakeNext draws a new one when the order is stored.
    return orderNumberText(store_.inUnit({kTable}, [&](StoreUnit& unit) { return nextNumber(unit); }));
}

long long SaleOrderService::createOrder(const SaleOrder& order, Numbering numbering)
{
    requireRight();
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        SaleOrder stored = order;
        stored.id = rows.nextId();
        const QString key = QString::fromLatin1(kHighestNumberKey);
        if (numbering == Numbering::TakeNext) {
            const long long counter = nextNumber(unit);
            stored.name = orderNumberText(counter);
            unit.setMigrationState(key, QString::number(counter));
        } else if (const auto counter = orderCounterOf(stored.name)) {
            // A given number can lift the counter but not lower it: with 42 as the highest, 050
            // makes it 50 and 010 leaves it at 42. This runs before the append, as nextNumber()
            // counts the rows and would count the new one. A name outside the series leaves the
            // counter alone.
            const long long highest = std::max(nextNumber(unit) - 1, *counter);
            unit.setMigrationState(key, QString::number(highest));
        }
        stored.createdAt = stored.updatedAt = Clock::now();
        rows.append(stored.toMap());
        return *stored.id;
    });
}

SaleOrder SaleOrderService::saveLines(long long id, const std::vector<SaleOrderLine>& lines)
{
    requireRight();
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        const auto row = rows.find(id);
        if (!row) throw PosError(QString::fromUtf8(kNoOrder));
        // The order is taken from the store and only its lines, sums and update time change, so
        // the rest of it stays as stored.
        SaleOrder stored = SaleOrder::fromMap(*row);
        if (!stored.is(SaleOrder::kQuotation)) throw PosError(QString::fromUtf8(kNotQuotation));
        stored.lines = lines;
        stored.sumLines();
        stored.updatedAt = Clock::now();
        rows.replace(id, stored.toMap());
        return stored;
    });
}

bool SaleOrderService::deleteOrder(long long id)
{
    requireRight();
    store_.inUnit({kTable}, [&](StoreUnit& unit) { unit.table(kTable).remove(id); });
    return true;
}

bool SaleOrderService::moveStage(long long id, Move move, const char* to)
{
    requireRight();
    return store_.inUnit({kTable}, [&](StoreUnit& unit) {
        StoreTable& rows = unit.table(kTable);
        const auto row = rows.find(id);
        if (!row) return false;
        SaleOrder stored = SaleOrder::fromMap(*row);
        // The stage is the one read in this unit, so a second confirm finds the order confirmed
        // already and returns false without writing.
        if (!allows(move, stored.stage)) return false;
        stored.stage = QString::fromLatin1(to);
        stored.updatedAt = Clock::now();
        return rows.replace(id, stored.toMap());
    });
}

bool SaleOrderService::confirmOrder(long long id) { return moveStage(id, Move::Confirm, SaleOrder::kOrder); }

bool SaleOrderService::cancelOrder(long long id) { return moveStage(id, Move::Cancel, SaleOrder::kCancelled); }

bool SaleOrderService::resetToDraft(long long id) { return moveStage(id, Move::ResetToDraft, SaleOrder::kQuotation); }

std::optional<long long> SaleOrderService::createInvoiceFromOrder(long long id)
{
    requireRight();
    // A variant's line names its template as the invoice's product, so that
    // confirming the invoice moves the stock of the right product.
    std::map<long long, long long> templates;
    // This first read only fills the map. The order is read again in the unit below, and a variant
    // missing from the map by then keeps the line's own product id.
    if (const auto shown = getOrderById(id)) {
        for (const auto& line : shown->lines) {
            if (!line.variantId || templates.count(*line.variantId)) continue;
            if (const auto variant = store_.findRecord("product_variants", *line.variantId)) {
                if (const auto tmpl = JsonFields::lenientId(*variant, "product_tmpl_id"))
                    templates[*line.variantId] = *tmpl;
            }
        }
    }
    return store_.inUnit(invoiceUnitTables(), [&](StoreUnit& unit) -> std::optional<long long> {
        StoreTable& rows = unit.table(kTable);
        const auto row = rows.find(id);
        if (!row) return std::nullopt;
        SaleOrder order = SaleOrder::fromMap(*row);
        if (!allows(Move::Invoice, order.stage)) return std::nullopt;
        // A second guard beside the stage: an invoice that names this order as its source stops
        // another, even if the stage does not show it.
        if (unit.table(CustomerInvoiceService::kTable).count("source_sale_order_id", id) > 0) return std::nullopt;
        CustomerInvoice invoice;
        invoice.partnerId = order.partnerId;
        invoice.partnerName = order.partnerName;
        invoice.invoiceDate = Clock::now();
        invoice.dueDate = order.deliveryDate;
        invoice.state = QString::fromLatin1(CustomerInvoice::kDraft);
        // The amounts are copied, here and in the lines, and not worked out again, so the invoice
        // is given the figures of the order.
        invoice.amountTotal = order.amountTotal;
        invoice.amountTax = order.amountTax;
        invoice.paymentState = QString::fromLatin1(CustomerInvoice::kNotPaid);
        invoice.notes = order.notes;
        invoice.sourceSaleOrderId = order.id;
        invoice.sourceSaleOrderName = order.name;
        for (const SaleOrderLine& l : order.lines) {
            CustomerInvoiceLine il;
            il.productId = l.productId;
            if (l.variantId) {
                const auto tmpl = templates.find(*l.variantId);
                if (tmpl != templates.end()) il.productId = tmpl->second;
            }
            il.productName = l.productName;
            il.variantId = l.variantId;
            il.variantName = l.variantName;
            il.quantity = l.quantity;
            il.priceUnit = l.priceUnit;
            il.priceSubtotal = l.priceSubtotal;
            il.priceTax = l.priceTax;
            il.priceTotal = l.priceTotal;
            il.uomId = l.uomId;
            il.uomName = l.uomName;
            invoice.lines.push_back(il);
        }
        // The invoice is made in this same unit, together with the order's new stage. If this call
        // throws, the lines below do not run and the order is not marked as invoiced.
        const long long invoiceId = invoices_.createInvoice(unit, invoice, CustomerInvoiceService::Numbering::TakeNext);
        order.stage = QString::fromLatin1(SaleOrder::kInvoiceCreated);
        order.invoiceId = invoiceId;
        order.updatedAt = Clock::now();
        rows.replace(id, order.toMap());
        return invoiceId;
    });
}

SaleOrderService::ListPage SaleOrderService::listPage(const ListQuery& query)
{
    RecordPage found =
        store_.findPage(kTable, DocumentFields::newestFirstPage("order_date", tabConditions(query.tab), query));
    ListPage out;
    out.orders = JsonFields::readEachReadable<SaleOrder>(found.records, kTable);
    out.next = found.next;
    return out;
}

std::size_t SaleOrderService::countMatching(Tab tab, const QString& search)
{
    // The same tab conditions as in listPage(), so that the count and the list cover the same
    // stages.
    return store_.countMatching(kTable, tabConditions(tab), DocumentFields::numberOrPartnerSearches(search));
}
