/*
 * Carries a paid order through stock, ledger, payments and cloud operations, writing through the
 * store unit its caller passes in. complete plans and checks the stock moves, writes them, posts
 * the sale with the delivery man's entries, and then records and reconciles the tenders. Each of
 * these stages first looks for rows an earlier run left and skips what it finds, so the stages can
 * resume independently. Work that has to wait for the commit collects in AfterCommit, which finish
 * works through afterwards. Ledger and payment errors are rethrown to the caller, while cloud
 * errors are only logged.
 */
#include "core/checkout/order_completion.h"

#include "core/accounting/journal_entry.h"
#include "core/accounting/journal_entry_service.h"
#include "core/catalog/catalog_repairs.h"
#include "core/catalog/catalog_tables.h"
#include "core/checkout/pos_order_service.h"
#include "core/cloud_seams/cloud_operations.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move_service.h"
#include "core/payments/invoice_allocation.h"
#include "core/payments/payment.h"
#include "core/payments/payment_service.h"
#include "core/payments/reconciliation_service.h"
#include "core/purchasing/purchase_order_service.h"

#include <algorithm>
#include <cmath>

namespace {

using CatalogTables::kProducts;
using CatalogTables::kVariants;
constexpr const char* kPaymentMethods = "payment_methods";
constexpr const char* kSaleMove = "sale";

// Used for log lines only; the amounts that are stored stay numbers.
QString amount(double value) { return JournalEntry::amountText(value); }

// The grand total of the order: its products and its delivery fee.
double grandTotalOf(const PosOrder& order) { return std::fabs(order.amountTotal) + std::fabs(order.deliveryFee); }

// The sign of the product total alone decides, whatever the delivery fee; an order of total 0
// counts as a sale.
bool isRefund(const PosOrder& order) { return order.amountTotal < 0; }

// An unset text and an empty one are treated alike, so a delivery man with an empty name counts as
// no delivery man.
bool hasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// Whether a row names the order as the completion writes it: its
// reference_id, and its move_type or reference_type.
bool namesOrder(const Json& row, long long orderId, const char* key, const char* value)
{
    // The value must match exactly, while the id is read leniently; a row without a readable id
    // matches no order.
    return JsonFields::valueOf(row, key) == Json(value) && JsonFields::lenientId(row, "reference_id") == orderId;
}

// The template of a variant row: its product_tmpl_id, as text, parsed as an integer.
std::optional<long long> templateOf(const Json& variant)
{
    bool ok = false;
    // The ok flag keeps a template id that cannot be parsed apart from a real number: without it,
    // text such as "abc" would come back as template 0.
    const long long id = JsonText::toText(JsonFields::valueOf(variant, "product_tmpl_id")).toLongLong(&ok);
    return ok ? std::optional<long long>(id) : std::nullopt;
}

}  // namespace

// The services are held by reference and must outlive this object; only the partner store is its
// own, built over the same database service.
OrderCompletion::OrderCompletion(SimpleDatabaseService& store, ProductMoveService& moves, JournalEntryService& entries,
                                 PaymentService& payments, ReconciliationService& reconciliations,
                                 CloudOperations& cloud)
    : store_(store),
      moves_(moves),
      entries_(entries),
      payments_(payments),
      reconciliations_(reconciliations),
      cloud_(cloud),
      partners_(store)
{}

std::vector<std::string> OrderCompletion::unitTables() const
{
    // The lists are joined as they come, and a table named by two services appears twice. The
    // settlement's list is asked of the instance, the others of their classes.
    std::vector<std::string> tables{ProductMoveService::kTable};
    for (const auto* part : {&JournalEntryService::unitTables(), &PaymentService::unitTables(),
                             &PurchaseOrderService::unitTables(), &CloudOperations::unitTables()}) {
        tables.insert(tables.end(), part->begin(), part->end());
    }
    const auto settlement = reconciliations_.unitTables();
    tables.insert(tables.end(), settlement.begin(), settlement.end());
    return tables;
}

// The order's id is dereferenced without a test, so it must be set before the call. Tenders are
// checked first, then the moves are planned, and only then does the first write happen. The after
// object is added to, not reset, so the caller should start with a fresh one for each unit.
void OrderCompletion::complete(StoreUnit& unit, const PosOrder& order, AfterCommit& after)
{
    // Id 0 stands for "no customer" from here on: the pay-later check below tests for it, and the
    // entries and payments of a walk-in sale carry it.
    Party customer{order.partnerId.value_or(0), order.partnerName.value_or(QString::fromLatin1(kWalkInCustomer))};
    // The small table of tender methods, read once.
    const std::vector<Json> methods = store_.readTable(kPaymentMethods);
    // What is left on account is owed by the order's customer: without one
    // nobody would owe it.
    if (customer.id <= 0) {
        // Only a pay-later tender is refused here; a walk-in order whose tenders are all settled
        // passes. The check stands ahead of every write.
        for (const auto& tender : order.payments) {
            if (PosOrderService::isPayLaterTender(tender, methods))
                throw PosError(QString::fromLatin1(kDeferredWithoutCustomer));
        }
    }

    // Step 1: the stock moves, every one checked before any is written.
    const std::vector<ProductMove> moves = plannedMoves(unit, order);
    // The list is empty when the order's moves are stored already, when every line is a service,
    // or when there are no lines. In each case nothing is written and no stock is queued for
    // recalculation.
    if (!moves.empty()) {
        moves_.writeMoves(unit, moves);
        // Each product and variant pair is queued once, because finish spends time on each. Lines
        // for product 12, product 12 again and product 12 with variant 3 queue two pairs, not
        // three.
        for (const auto& move : moves) {
            const std::pair<long long, std::optional<long long>> stock{move.productId, move.variantId};
            if (std::find(after.stock.begin(), after.stock.end(), stock) == after.stock.end())
                after.stock.push_back(stock);
        }
    }
    Log::info(QStringLiteral("🟢 Finished creating inventory moves for all order lines"));

    // Steps 2 and 3: the ledger and the payments, as one block.
    try {
        Log::info(QStringLiteral("🔵 Starting accounting integration for order ") + order.name);
        // One entry found for this id skips the sale, the delivery bill and the shortfall
        // together; they are never completed one by one.
        const auto entries = entries_.getEntriesByReference(*order.id);
        Log::info(QStringLiteral("🔵 Existing entries found: %1").arg(entries.size()));
        if (!entries.empty()) {
            Log::warn(QStringLiteral("Invoice entries already exist for Order ") + order.name +
                      QStringLiteral(". Skipping invoice creation."));
        } else {
            Log::info(QStringLiteral("🔵 Creating Accounting Entries for Order ") + order.name);
            postSale(unit, order, customer);
            // The fee and the shortfall are tested separately, so an order can get either, both or
            // neither. Without a delivery man's name there is nobody to book them on, yet the fee
            // is still part of the customer's invoice that postSale wrote.
            if (order.deliveryFee > 0 && hasText(order.deliveryManName)) postDeliveryBill(unit, order);
            if (order.deliveryShortfall > 0 && hasText(order.deliveryManName))
                postDeliveryShortfall(unit, order, customer);
        }
        // Runs in both cases, outside the test for entries, so that an order whose ledger was
        // written but whose payments were not still gets its payments.
        recordPayments(unit, order, customer, methods, after);
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("ERROR creating accounting entries for ") + order.name + QStringLiteral(": ") +
                  PosError::messageOf(e));
        // The catch only adds a log line; the same exception goes on to the caller, which needs it
        // to give up the unit.
        throw;
    }
}

// Writes nothing: it only returns the checked moves, so a refusal on the last line comes before
// the first line's move is stored.
std::vector<ProductMove> OrderCompletion::plannedMoves(StoreUnit& unit, const PosOrder& order)
{
    const long long orderId = *order.id;
    for (const Json& row : unit.table(ProductMoveService::kTable).where("reference_id", orderId)) {
        if (isSaleMoveOf(row, orderId, order.name)) {
            Log::warn(QStringLiteral("Inventory moves already exist for ") + order.name +
                      QStringLiteral(" — skipping stock decrement (retry)"));
            // A single sale move of this order is enough: the whole set counts as written, and an
            // empty result makes complete skip both the writing and the stock recalculation.
            return {};
        }
    }

    const QString saleNotes = QStringLiteral("POS Sale") +
                              (hasText(order.partnerName) ? QStringLiteral(": ") + *order.partnerName : QString());
    // Taken once, so that all moves of the order carry the same moment.
    const QDateTime now = Clock::now();
    std::vector<ProductMove> moves;
    for (const auto& line : order.lines) {
        // A line whose product is not found is not skipped: in lines without a variantId the id
        // may be that of a variant, which is looked up further down. Only a product found with
        // type "service", in any letter case, moves no stock.
        const auto product = store_.findRecord(kProducts, line.productId);
        if (product && JsonText::toText(JsonFields::valueOf(*product, "type")).toLower() == QLatin1String("service"))
            continue;

        long long productId = line.productId;
        QString notes = saleNotes;
        ProductMoveService::MoveOptions options;
        if (line.variantId) {
            // The line names its template and its variant itself.
            options.variantId = line.variantId;
            options.variantName = line.productName;
        } else if (const std::optional<Json> variant = storedVariantOf(line)) {
            if (const auto templateId = templateOf(*variant)) {
                // Here the line's productId is really a variant's id, so the two are put in their
                // places: a line naming 41, where variant 41 belongs to template 12, becomes a
                // move of product 12 with variant 41.
                productId = *templateId;
                options.variantId = line.productId;
                options.variantName = line.productName;
            } else {
                // The variant names no template this till can find.
                notes = QStringLiteral("POS Sale (Unlinked Variant)");
            }
        }
        // This id and the name below are what isSaleMoveOf looks for on a later run; a move
        // without the id would not be recognised, and the stock would be taken twice.
        options.referenceId = orderId;
        options.referenceName = order.name;
        options.moveDate = now;
        options.uomId = line.uomId;
        // The sign is turned round: selling 3 moves -3 out of stock, and a line of quantity -2
        // brings 2 back.
        moves.push_back(
            moves_.checkMove(QString::fromLatin1(kSaleMove), notes, productId, line.productName, -line.qty, options));
    }
    return moves;
}

std::optional<Json> OrderCompletion::storedVariantOf(const PosOrderLine& line)
{
    // Product and variant ids come from separate tables, so the same number can exist in both. The
    // name decides: a line "Shirt" fits a variant "Shirt (Red)" but not a variant "Mug" with that
    // id. The comparison is case-sensitive, and the first fitting row wins.
    for (Json& row : store_.findRecords(kVariants, "id", line.productId)) {
        const QString name = JsonText::toText(JsonFields::valueOf(row, "name"));
        if (JsonFields::lenientId(row, "id") == line.productId && name.contains(line.productName)) return row;
    }
    return std::nullopt;
}

// Books the invoice with a positive total and tax and lets the entry type, out_invoice or
// out_refund, carry the direction. The total is products plus fee: an amountTotal of 50 or of -50
// with a fee of 5 both give 55.
void OrderCompletion::postSale(StoreUnit& unit, const PosOrder& order, const Party& customer)
{
    const bool refund = isRefund(order);
    const double products = std::fabs(order.amountTotal);
    const double fee = std::fabs(order.deliveryFee);
    const double total = products + fee;
    // The tax the lines carry, not one guessed from the settings: a line
    // sold without tax books none.
    double lineTax = 0.0;
    // The differences are summed with their signs and rounded once at the end, not line by line,
    // so small fractions do not add up to a rounding error. Lines of 10.00 net and 11.50 gross,
    // and 20.00 net and 23.00 gross, give a tax of 4.50.
    for (const auto& line : order.lines) lineTax += line.priceSubtotalIncl - line.priceSubtotal;
    const double tax = std::fabs(Money::round(lineTax, MoneyScale::branch()));
    Log::info(QStringLiteral("🔵 Invoice amounts - Products: %1, Delivery: %2, Total: %3, Tax: %4")
                  .arg(amount(products), amount(fee), amount(total), amount(tax)));

    std::vector<Json> items;
    items.reserve(order.lines.size() + 1);
    for (const auto& line : order.lines) {
        // The quantity is always made positive, the subtotal only for a refund. In a sale a
        // negative subtotal keeps its sign and so still lowers the sum of the items.
        items.push_back(Json{{"product_id", line.productId},
                             {"name", line.productName},
                             {"quantity", std::fabs(line.qty)},
                             {"price_unit", line.priceUnit},
                             {"price_subtotal", refund ? std::fabs(line.priceSubtotal) : line.priceSubtotal}});
    }
    if (order.deliveryFee > 0) {
        // With no service product in the catalogue this is 0, and the fee line is added all the
        // same.
        const long long serviceId = serviceProductId();
        items.push_back(Json{{"product_id", serviceId},
                             {"name", "Delivery Fee"},
                             {"quantity", 1.0},
                             {"price_unit", fee},
                             {"price_subtotal", fee}});
        Log::info(
            QStringLiteral("🔵 Added delivery fee line: %1 (Service Item ID: %2)").arg(amount(fee)).arg(serviceId));
    }

    JournalEntryService::InvoiceOptions options;
    // complete looks for existing entries by this order id; the reference is what keeps a later
    // run from booking the sale again.
    options.referenceId = *order.id;
    entries_.createInvoiceEntry(unit, Clock::now(),
                                refund ? QStringLiteral("out_refund") : QStringLiteral("out_invoice"), items,
                                customer.id, customer.name, total, tax, order.name, options);
    Log::info(QStringLiteral("🔵 Sales Invoice JE created (Refund: %1) - Total: %2")
                  .arg(refund ? QStringLiteral("true") : QStringLiteral("false"), amount(total)));
}

// Tries the id first, then the name, and settles for id 0 with the order's own name when no
// partner fits. Both callers run only when the order has a delivery man's name, so the search by
// name never starts from an empty text.
OrderCompletion::Party OrderCompletion::deliveryManOf(const PosOrder& order)
{
    Party contractor{0, order.deliveryManName.value_or(QString())};
    // A till that is not enrolled keeps its delivery men as contractor
    // partners, and the order names his row: two men of one name each get
    // their own fees. On an enrolled till the id is the cloud's service man.
    std::optional<Partner> named;
    if (order.deliveryManId && !cloud_.enrolled()) {
        named = partners_.find(*order.deliveryManId);
        // A partner with that id who is no contractor is dropped, so that the fee does not land on
        // a customer or supplier; the search by name then takes over.
        if (named && !named->isContractor) named.reset();
    }
    if (!named) named = partners_.firstNamed(contractor.name);
    // Once a partner is found, his stored name replaces the one written on the order.
    if (named) contractor = Party{named->id.value_or(0), named->name};
    return contractor;
}

void OrderCompletion::postDeliveryShortfall(StoreUnit& unit, const PosOrder& order, const Party& customer)
{
    // Found the same way as for the delivery bill, so that fee and shortfall of one order reach
    // the same partner.
    const Party man = deliveryManOf(order);
    entries_.createDeliveryShortfallEntry(unit, Clock::now(), man.id, man.name, customer.id, customer.name,
                                          order.deliveryShortfall, order.name, order.id);
    Log::info(QStringLiteral("🔵 Delivery shortfall of %1 owed by %2 (ID: %3)")
                  .arg(amount(order.deliveryShortfall), man.name)
                  .arg(man.id));
}

// Records the fee twice for two purposes: as a payable in the ledger and as a vendor bill among
// the purchases. Both use the same partner and amount, and both go through the unit, so neither is
// stored without the other.
void OrderCompletion::postDeliveryBill(StoreUnit& unit, const PosOrder& order)
{
    const double fee = std::fabs(order.deliveryFee);
    Log::info(QStringLiteral("🔵 Creating Contractor Payable Entry for delivery fee: ") + amount(fee));
    const Party contractor = deliveryManOf(order);
    Log::info(QStringLiteral("🔵 Found contractor partner: %1 (ID: %2)").arg(contractor.name).arg(contractor.id));

    JournalEntryService::InvoiceOptions options;
    // The cost goes to this expense account instead of the entry's default. No reference id is set
    // here; the order is named only in the texts.
    options.expenseAccountCode = QStringLiteral("6200");
    const std::vector<Json> items{Json{{"product_id", 0},
                                       {"name", QStringLiteral("Delivery Service - ") + order.name},
                                       {"quantity", 1.0},
                                       {"price_unit", fee},
                                       {"price_subtotal", fee}}};
    entries_.createInvoiceEntry(unit, Clock::now(), QStringLiteral("in_invoice"), items, contractor.id, contractor.name,
                                fee, 0.0, QStringLiteral("Delivery Fee - ") + order.name, options);
    Log::info(QStringLiteral("🔵 Contractor Journal Entry created (6200 Service Expense) for %1 - Amount: %2")
                  .arg(contractor.name, amount(fee)));

    // One local time text serves all four date fields of the bill, so they agree to the letter.
    const QString now = Time::nowLocalIso();
    // The goods side is already done and the money side is still open: received, but not_paid with
    // nothing paid. The single line of quantity 1 repeats the fee as its total, so that it matches
    // amount_total.
    const Json bill{{"partner_id", contractor.id},
                    {"partner_name", contractor.name},
                    {"order_date", now},
                    {"state", "received"},
                    {"amount_total", fee},
                    {"amount_tax", 0.0},
                    {"amount_paid", 0.0},
                    {"payment_state", "not_paid"},
                    {"notes", QStringLiteral("Delivery service for order ") + order.name},
                    {"bill_received_date", now},
                    {"lines", Json::array({Json{{"product_id", 0},
                                                {"product_name", "Delivery Service"},
                                                {"quantity", 1.0},
                                                {"price_unit", fee},
                                                {"price_subtotal", fee},
                                                {"price_tax", 0.0},
                                                {"price_total", fee}}})},
                    {"created_at", now},
                    {"updated_at", now}};
    const long long billId = PurchaseOrderService::appendBill(unit, bill);
    Log::info(QStringLiteral("🔵 Vendor Bill %1 created for %2 - State: received, Payment: not_paid")
                  .arg(PurchaseOrderService::billName(billId), contractor.name));
}

// Pairs stored payments with settled tenders by position alone, not by method or amount. The order
// of order.payments must therefore stay the same between two runs, or the wrong tenders would be
// taken as recorded.
void OrderCompletion::recordPayments(StoreUnit& unit, const PosOrder& order, const Party& customer,
                                     const std::vector<Json>& methods, AfterCommit& after)
{
    const long long orderId = *order.id;
    const QString referenceType = QString::fromLatin1(ReconciliationService::kPosOrder);
    // Asked of the unit the payments are written to. The reference type is part of the question,
    // because another kind of document can have the same id.
    const std::vector<Payment> existing = PaymentService::madeFrom(unit, referenceType, orderId);

    // Pay-later tenders are left out and become no payment; their share stays open on the
    // customer's account. The pointers lead into order.payments, which is const here and outlives
    // the loop.
    std::vector<const PosPaymentLine*> settled;
    for (const auto& tender : order.payments) {
        if (!PosOrderService::isPayLaterTender(tender, methods)) settled.push_back(&tender);
    }
    const std::size_t deferred = order.payments.size() - settled.size();
    const std::size_t recorded = existing.size();
    // The first test keeps an order paid entirely on account from being logged as already having
    // payments: there 0 recorded would count as enough for 0 settled.
    if (!settled.empty() && recorded >= settled.size()) {
        Log::warn(QStringLiteral("Payment records already exist for Order ") + order.name +
                  QStringLiteral(". Skipping."));
    }
    if (deferred > 0) {
        Log::info(QStringLiteral("🔵 %1 pay-later tender line(s) on %2 left as an open receivable")
                      .arg(deferred)
                      .arg(order.name));
    }
    // Covers two cases at once: every settled tender has its payment, or there was nothing to
    // settle.
    if (recorded >= settled.size()) return;

    if (recorded > 0) {
        Log::warn(QStringLiteral("Resuming payments for %1: %2/%3 already recorded")
                      .arg(order.name)
                      .arg(recorded)
                      .arg(settled.size()));
    }
    // The comparison takes in the pay-later tenders too, because the order total covers them. For
    // a refund the tenders are negative, so the expected sum is as well: products -50 and a fee of
    // 5 expect -55.
    const double total = grandTotalOf(order);
    double tenderSum = 0.0;
    for (const auto& tender : order.payments) tenderSum += tender.amount;
    const double expected = isRefund(order) ? -total : total;
    const MoneyScale scale = MoneyScale::branch();
    // A difference of up to one unit of the branch's money scale is accepted as rounding. A larger
    // one is only logged; the tenders are booked with the amounts they have.
    if (std::fabs(scale.unitsIn(tenderSum - expected)) > 1) {
        Log::warn(QStringLiteral("Payment lines for %1 sum to %2 but order total incl. delivery is %3 — booking the "
                                 "actual line amounts")
                      .arg(order.name, amount(tenderSum), amount(expected)));
    }
    // Starts from what earlier payments covered, without their sign, so that the first new
    // allocation shows the amount really still open.
    double paidSoFar = 0.0;
    for (const auto& p : existing) paidSoFar += std::fabs(p.amount);
    Log::info(QStringLiteral("🔵 Creating payment records - Total: ") + amount(tenderSum));

    // Continues after the recorded ones: with 3 settled tenders and 1 stored payment, it begins at
    // index 1, the second tender.
    for (std::size_t i = recorded; i < settled.size(); ++i) {
        const PosPaymentLine& tender = *settled[i];
        // An amount below half a unit rounds to nothing and gets no payment.
        if (std::fabs(scale.unitsIn(tender.amount)) < 0.5) continue;
        // Method id 1 is the fallback when no stored method has the tender's name, or when the
        // matching one has no id. Names are compared without regard to letter case, and the first
        // match ends the search.
        long long methodId = 1;
        const QString method = tender.paymentMethod.toLower();
        for (const Json& row : methods) {
            if (JsonText::toText(JsonFields::valueOf(row, "name")).toLower() != method) continue;
            methodId = JsonFields::integerOr(row, "id", 1);
            break;
        }

        // The sign becomes the direction, and the payment stores the bare amount: a tender of -20
        // is an outbound payment of 20.
        const bool outbound = tender.amount < 0;
        const QDateTime now = Clock::now();
        Payment payment;
        payment.paymentType = QString::fromLatin1(outbound ? Payment::kOutbound : Payment::kInbound);
        // The number is drawn for the payment's type, so the type has to be set first.
        payment.name = payments_.generatePaymentNumber(unit, payment.paymentType);
        payment.partnerType = QStringLiteral("customer");
        payment.partnerId = customer.id;
        payment.partnerName = customer.name;
        payment.amount = std::fabs(tender.amount);
        payment.paymentMethodId = methodId;
        payment.paymentMethodName = tender.paymentMethod;
        payment.paymentDate = now;
        payment.state = QString::fromLatin1(Payment::kPosted);
        payment.referenceType = referenceType;
        payment.referenceId = orderId;
        payment.referenceName = order.name;
        payment.memo = QStringLiteral("POS %1 for %2")
                           .arg(outbound ? QStringLiteral("Refund") : QStringLiteral("Payment"), order.name);
        payment.postedDate = now;
        // The payment must be stored first: the reconciliation below needs its id.
        const long long paymentId = payments_.createPayment(unit, payment);
        Log::info(
            QStringLiteral("🔵 Payment created: %1 - Amount: %2").arg(tender.paymentMethod, amount(tender.amount)));

        // Describes the order as it stands before this payment. With a total of 55 and tenders of
        // 30 and 25, the first allocation has 0 paid, 55 open and 30 applied, the second 30 paid,
        // 25 open and 25 applied.
        const InvoiceAllocation allocation{referenceType,     orderId,        order.name,
                                           order.dateOrder,   total,          paidSoFar,
                                           total - paidSoFar, payment.amount, true};
        try {
            // The result can be empty, when a reconciliation leaves nothing to do later; otherwise
            // it is kept for finish, since it may only run after the commit.
            if (auto passOn = reconciliations_.createReconciliations(unit, paymentId, {allocation}))
                after.settled.push_back(std::move(passOn));
        } catch (const std::exception& e) {
            // A write of the unit failed: the unit cannot go on without it.
            Log::error(QStringLiteral("Error creating reconciliations: ") + PosError::messageOf(e));
            throw;
        }
        Log::info(QStringLiteral("🔵 Payment auto-reconciled with POS order ") + order.name);
        // Raised only after the reconciliation, so that the next tender sees this one as paid.
        paidSoFar += payment.amount;
    }
    Log::info(QStringLiteral("🔵 Payment Records created (triggering JEs)"));
}

// Looks up a fixed set of spellings by exact value and checks each hit again with the catalogue's
// own rule, because a matching name or code alone does not make a row the service item.
long long OrderCompletion::serviceProductId()
{
    // The Service Item that the catalogue's start-up repair keeps, found
    // through the indexed columns in the forms it is written in.
    const auto isServiceItem = [](const Json& p) {
        return CatalogRepairs::isServiceItem(JsonText::toText(JsonFields::valueOf(p, "name")),
                                             JsonText::toText(JsonFields::valueOf(p, "default_code")));
    };
    std::optional<long long> first;
    const std::pair<const char*, const char*> forms[] = {{"name", "Service Item"},    {"name", "service item"},
                                                         {"name", "SERVICE ITEM"},    {"default_code", "SERVICE"},
                                                         {"default_code", "service"}, {"default_code", "Service"}};
    for (const auto& [column, value] : forms) {
        for (const Json& p : store_.findRecords(kProducts, column, value)) {
            if (!isServiceItem(p)) continue;
            const long long id = JsonFields::lenientId(p, "id").value_or(0);
            // The lowest id wins, whatever the order of the forms: hits 8 and then 5 give 5. A row
            // found through both its name and its code therefore does no harm.
            if (!first || id < *first) first = id;
        }
    }
    return first.value_or(0);
}

bool OrderCompletion::isSaleMoveOf(const Json& move, long long orderId)
{
    return namesOrder(move, orderId, "move_type", kSaleMove);
}

bool OrderCompletion::isSaleMoveOf(const Json& move, long long orderId, const QString& orderName)
{
    // A move without a name (an earlier version's) counts by its id alone.
    return isSaleMoveOf(move, orderId) && (JsonFields::isMissing(move, "reference_name") ||
                                           JsonText::toText(JsonFields::valueOf(move, "reference_name")) == orderName);
}

bool OrderCompletion::hasTraces(long long orderId, const QString& orderName)
{
    // Serves the entries and payments, whose reference_type already tells an order from another
    // document with the same id. Sale moves have no such mark, so they are compared by the order's
    // name as well.
    const auto any = [&](const char* table, const char* key, const char* value) {
        const std::vector<Json> rows = store_.findRecords(table, "reference_id", orderId);
        return std::any_of(rows.begin(), rows.end(),
                           [&](const Json& row) { return namesOrder(row, orderId, key, value); });
    };
    const std::vector<Json> moves = store_.findRecords(ProductMoveService::kTable, "reference_id", orderId);
    const bool moved =
        std::any_of(moves.begin(), moves.end(), [&](const Json& row) { return isSaleMoveOf(row, orderId, orderName); });
    // The entries are read only when no move was found, and the payments only when there was no
    // entry either.
    return moved || any(JournalEntryService::kTable, "reference_type", JournalEntry::kPosOrder) ||
           any(PaymentService::kTable, "reference_type", ReconciliationService::kPosOrder);
}

QString OrderCompletion::cloudKey(const QString& type, const Json& storedRow, long long orderId)
{
    // The terminal is taken from the stored row, not from this till's settings. Because the type
    // is part of the key, the payment and the later cancellation of one order have different keys.
    return CloudOperations::orderKey(type, JsonText::toText(JsonFields::valueOf(storedRow, "terminal_id")), orderId);
}

// Swallows the failure on purpose: a cloud operation that cannot be queued must not undo a sale
// that is otherwise complete. The flag is set only after the record succeeded, and a later failure
// does not clear it.
void OrderCompletion::record(StoreUnit& unit, const QString& type, const Json& input, const QString& key,
                             const QString& failure, AfterCommit& after)
{
    try {
        cloud_.record(unit, CloudOperation{type, key, input});
        after.cloudRecorded = true;
    } catch (const std::exception& e) {
        Log::warn(failure + PosError::messageOf(e));
    }
}

void OrderCompletion::recordPaid(StoreUnit& unit, const PosOrder& order, const Json& storedRow, AfterCommit& after)
{
    // Uses the same sign test as the ledger entry, so the operation and the entry agree on whether
    // this is a refund.
    const QString type = isRefund(order) ? QStringLiteral("pos.order.refunded") : QStringLiteral("pos.order.paid");
    record(unit, type, Json{{"order", storedRow}}, cloudKey(type, storedRow, *order.id),
           QStringLiteral("Cloud sync: failed to enqueue order ") + order.name + QStringLiteral(": "), after);
}

void OrderCompletion::recordVoided(StoreUnit& unit, const PosOrder& order, const Json& storedRow, AfterCommit& after)
{
    const QString type = QStringLiteral("pos.order.voided");
    // "cancelled" stands in only for a note that is not set; a note that is set but empty is sent
    // as it is.
    const Json input{{"order", storedRow}, {"reason", order.note.value_or(QStringLiteral("cancelled"))}};
    record(unit, type, input, cloudKey(type, storedRow, *order.id),
           QStringLiteral("Cloud sync: failed to enqueue void for ") + order.name + QStringLiteral(": "), after);
}

// Call it only once the unit has committed, with the same object that complete and the record
// methods filled. The stock comes first, then the settlements, and the cloud delivery last.
void OrderCompletion::finish(const AfterCommit& after)
{
    for (const auto& [productId, variantId] : after.stock) {
        // Each product has its own try, so that one failed recalculation does not keep the
        // following products from theirs.
        try {
            moves_.recalculateInventory(productId, variantId);
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("The stock on hand of product %1 waits for the next rebuild: %2")
                          .arg(productId)
                          .arg(PosError::messageOf(e)));
        }
    }
    for (const auto& settled : after.settled) ReconciliationService::runAfterCommit(settled);
    // With no operation recorded in this unit there is nothing new to send, so the delivery is not
    // started.
    if (!after.cloudRecorded) return;
    try {
        cloud_.startDelivery();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: the delivery did not start: ") + PosError::messageOf(e));
    }
}
