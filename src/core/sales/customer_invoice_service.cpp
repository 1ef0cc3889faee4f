/*
 * Stores, finds, numbers and lists customer invoices as JSON rows of one table. Writes go through
 * a store unit, either the caller's or one opened here, so an invoice can be saved together with
 * other records. Numbering relies on a stored highest counter that creating an invoice keeps up to
 * date, backed by a count of local rows. Listing narrows by columns in the store first and then
 * tests each invoice for what the columns cannot tell.
 */
#include "core/sales/customer_invoice_service.h"

#include "core/common/json_fields.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/document_fields.h"
#include "core/data/document_lines.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const char* const kInvoicesTable = CustomerInvoiceService::kTable;

// The counter of a number of the series ("INV/2025/042" gives 42); none for another text.
std::optional<long long> counterOf(const QString& name)
{
    // Built once and reused. At most 15 digits are accepted, so the counter always fits a long
    // long; "INV/25/042" is refused for its two-digit year.
    static const QRegularExpression series(QStringLiteral("^INV/\\d{4}/(\\d{1,15})$"));
    const auto match = series.match(name);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toLongLong();
}

std::optional<long long> storedHighest(const std::optional<QString>& value)
{
    // A missing value and a text that is no number both give none, which the callers take as 0.
    if (!value) return std::nullopt;
    bool ok = false;
    const long long n = value->toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

std::vector<RecordCondition> conditionsOf(const QString& filter)
{
    using Op = RecordCondition::Op;
    // "open" is no state of its own but two conditions: confirmed, and not fully paid.
    if (filter == QLatin1String(CustomerInvoiceService::kOpen)) {
        return {RecordCondition{"state", Op::Equal, CustomerInvoice::kConfirmed},
                RecordCondition{"payment_state", Op::NotEqual, CustomerInvoice::kPaid}};
    }
    if (filter == QLatin1String(CustomerInvoice::kDraft) || filter == QLatin1String(CustomerInvoice::kConfirmed) ||
        filter == QLatin1String(CustomerInvoice::kCancel)) {
        // These filters are spelled as the states are stored, so the text itself is the value
        // compared.
        return {RecordCondition{"state", Op::Equal, filter.toStdString()}};
    }
    return {};
}

}  // namespace

CustomerInvoiceService& CustomerInvoiceService::instance() { return SharedInstance<CustomerInvoiceService>::get(); }

CustomerInvoiceService::CustomerInvoiceService(SimpleDatabaseService& store) : store_(store) {}

const std::vector<std::string>& CustomerInvoiceService::unitTables()
{
    static const std::vector<std::string> tables{kInvoicesTable};
    return tables;
}

std::vector<CustomerInvoice> CustomerInvoiceService::getAllInvoices()
{
    return JsonFields::readEach<CustomerInvoice>(store_.readTable(kTable));
}

std::optional<CustomerInvoice> CustomerInvoiceService::getInvoiceById(long long id)
{
    const auto row = store_.findRecord(kTable, id);
    return row ? std::optional<CustomerInvoice>(CustomerInvoice::fromMap(*row)) : std::nullopt;
}

std::optional<CustomerInvoice> CustomerInvoiceService::findInvoice(StoreUnit& unit, long long id)
{
    // Reads through the unit, for callers that check the row and then write it in the same unit.
    const auto row = unit.table(kTable).find(id);
    return row ? std::optional<CustomerInvoice>(CustomerInvoice::fromMap(*row)) : std::nullopt;
}

std::vector<CustomerInvoice> CustomerInvoiceService::getInvoicesByPartner(long long partnerId)
{
    std::vector<CustomerInvoice> out;
    for (CustomerInvoice& invoice :
         JsonFields::readEachReadable<CustomerInvoice>(store_.findRecords(kTable, "partner_id", partnerId), kTable)) {
        if (invoice.partnerId == partnerId) out.push_back(std::move(invoice));
    }
    return out;
}

void CustomerInvoiceService::giveLineIds(std::vector<CustomerInvoiceLine>& lines)
{
    if (lines.empty()) return;
    // Reserves room for every line, also for those that already have an id. With three lines of
    // which the second has one, the first gets base and the third base + 2 * kLineIdStep; the
    // middle place stays unused.
    const long long base = DocumentLines::takeLineIdBase(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].id) lines[i].id = base + static_cast<long long>(i) * DocumentLines::kLineIdStep;
    }
}

long long CustomerInvoiceService::createInvoice(const CustomerInvoice& invoice, Numbering numbering)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) { return createInvoice(unit, invoice, numbering); });
}

long long CustomerInvoiceService::createInvoice(StoreUnit& unit, const CustomerInvoice& invoice, Numbering numbering)
{
    StoreTable& rows = unit.table(kTable);
    CustomerInvoice stored = invoice;
    // The table gives the id; one that came with the invoice is overwritten.
    stored.id = rows.nextId();
    // The number is worked out again inside the unit, replacing whatever name was passed, and its
    // counter is recorded along with the invoice.
    if (numbering == Numbering::TakeNext) {
        const long long counter = nextNumber(&unit);
        stored.name = numberText(Clock::now().date().year(), counter);
        unit.setMigrationState(QString::fromLatin1(kHighestNumberKey), QString::number(counter));
    } else if (const auto counter = stored.isCloud() ? std::nullopt : counterOf(stored.name)) {
        // A name given by hand can push the counter up but not down: with 41 stored,
        // "INV/2025/057" raises it to 57, while "INV/2025/012" leaves it at 41. Cloud invoices and
        // names outside the series do not touch it.
        const long long highest =
            storedHighest(unit.migrationState(QString::fromLatin1(kHighestNumberKey))).value_or(0);
        if (*counter > highest)
            unit.setMigrationState(QString::fromLatin1(kHighestNumberKey), QString::number(*counter));
    }
    giveLineIds(stored.lines);
    stored.createdAt = stored.updatedAt = Clock::now();
    rows.append(stored.toMap());
    return *stored.id;
}

bool CustomerInvoiceService::updateInvoice(long long id, const CustomerInvoice& invoice)
{
    return store_.inUnit(unitTables(), [&](StoreUnit& unit) { return updateInvoice(unit, id, invoice); });
}

bool CustomerInvoiceService::updateInvoice(StoreUnit& unit, long long id, const CustomerInvoice& invoice)
{
    // The id argument wins over the one in the invoice. Lines added since the last save get their
    // ids here, while createdAt is stored as passed in.
    CustomerInvoice stored = invoice;
    stored.id = id;
    giveLineIds(stored.lines);
    stored.updatedAt = Clock::now();
    return unit.table(kTable).replace(id, stored.toMap());
}

bool CustomerInvoiceService::deleteInvoice(long long id)
{
    store_.inUnit(unitTables(), [&](StoreUnit& unit) { unit.table(kTable).remove(id); });
    return true;
}

QString CustomerInvoiceService::numberText(int year, long long counter)
{
    // Three digits are a minimum width: 7 gives "INV/2025/007" and 1234 gives "INV/2025/1234".
    return QStringLiteral("INV/%1/%2").arg(year).arg(counter, 3, 10, QLatin1Char('0'));
}

long long CustomerInvoiceService::nextNumber(StoreUnit* unit)
{
    const QString key = QString::fromLatin1(kHighestNumberKey);
    // Inside a unit the counter is read through that unit, otherwise from the store. The key holds
    // no year, so the count carries on when the year changes.
    const long long highest = storedHighest(unit ? unit->migrationState(key) : store_.migrationState(key)).value_or(0);
    // The cloud's invoices carry the ERP's numbers, not ours.
    const std::size_t all = store_.countRecords(kTable);
    // Cloud rows are recognised by an external id containing "odoo:" and taken off the total. With
    // 50 rows, 20 of them from the cloud, local is 30; a stored highest of 42 still wins. The
    // count matters when no highest is stored.
    const std::size_t cloud = store_.countMatching(kTable, {}, {RecordSearch{{"external_id"}, "odoo:"}});
    // The two counts are taken one after the other; min keeps the unsigned subtraction from
    // wrapping should the second be larger.
    const auto local = static_cast<long long>(all - std::min(all, cloud));
    return RecordIds::after(std::max(highest, local));
}

QString CustomerInvoiceService::generateInvoiceNumber()
{
    // Only a suggestion: nothing is recorded, so asking twice can give the same number.
    return numberText(Clock::now().date().year(), nextNumber(nullptr));
}

QString CustomerInvoiceService::generateInvoiceNumber(StoreUnit& unit)
{
    return numberText(Clock::now().date().year(), nextNumber(&unit));
}

bool CustomerInvoiceService::passesFilter(const CustomerInvoice& invoice, const QString& filter)
{
    // Adds owesAt to the column conditions, so a confirmed invoice with only a rounding remainder
    // due is not listed as open.
    if (filter == QLatin1String(kOpen)) {
        return invoice.isConfirmed() && invoice.paymentState != QLatin1String(CustomerInvoice::kPaid) &&
               invoice.owesAt(MoneyScale::branch());
    }
    if (filter == QLatin1String(kAll) || filter.isEmpty()) return true;
    return invoice.state == filter;
}

CustomerInvoiceService::ListPage CustomerInvoiceService::listPage(const ListQuery& query)
{
    RecordPageQuery page = DocumentFields::newestFirstPage("invoice_date", conditionsOf(query.filter), query);
    ListPage out;
    // "open" also asks what a column cannot say (more than half a cent due):
    // pages go on until the page is full or the table ends.
    for (;;) {
        RecordPage found = store_.findPage(kTable, page);
        for (CustomerInvoice& invoice : JsonFields::readEachReadable<CustomerInvoice>(found.records, kTable)) {
            if (passesFilter(invoice, query.filter)) out.invoices.push_back(std::move(invoice));
        }
        out.next = found.next;
        if (!found.next || out.invoices.size() >= query.limit) break;
        page.after = found.next;
        // Asks only for what is still lacking: if 17 of 20 rows pass, the next page reads 3. That
        // way no fitting invoice is read and then dropped, and next continues right after the last
        // row read.
        page.limit = query.limit - out.invoices.size();
    }
    return out;
}

std::size_t CustomerInvoiceService::countMatching(const QString& filter, const QString& search)
{
    // Uses the same column conditions as listPage; passesFilter plays no part in the count.
    return store_.countMatching(kTable, conditionsOf(filter), DocumentFields::numberOrPartnerSearches(search));
}
