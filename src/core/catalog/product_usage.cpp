#include "core/catalog/product_usage.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"

#include <cmath>

namespace {

// The documents whose lines name the products they hold.
constexpr const char* kDocumentTables[] = {"pos_orders", "purchase_orders", "customer_invoices"};

// A product_id that is a number with this whole value (7 and 7.0, not "7").
std::optional<long long> productIdOf(const Json& line)
{
    const Json& id = JsonFields::valueOf(line, "product_id");
    if (id.is_number_integer()) return id.get<long long>();
    if (id.is_number_float()) {
        const double value = id.get<double>();
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
            return static_cast<long long>(value);
    }
    return std::nullopt;
}

}  // namespace

ProductUsage ProductUsage::of(SimpleDatabaseService& store, const std::vector<long long>& templateIds)
{
    ProductUsage usage;
    if (templateIds.empty()) return usage;
    const std::set<long long> wanted(templateIds.begin(), templateIds.end());
    try {
        for (const char* table : kDocumentTables) {
            for (const Json& document : store.readTable(table)) {
                if (!document.is_object()) throw PosError(QStringLiteral("A stored document is not a map"));
                const Json& lines = JsonFields::valueOf(document, "lines");
                if (lines.is_null()) continue;
                if (!lines.is_array())
                    throw PosError(QStringLiteral("The lines of a document of ") + QString::fromLatin1(table) +
                                   QStringLiteral(" are not a list"));
                for (const Json& line : lines) {
                    if (!line.is_object()) continue;
                    if (const std::optional<long long> id = productIdOf(line); id && wanted.count(*id))
                        usage.used_.insert(*id);
                }
            }
        }
        for (long long id : wanted)
            if (!usage.used_.count(id) && store.hasRecords("product_moves", "product_id", Json(id)))
                usage.used_.insert(id);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error checking product transactions: ") + PosError::displayOf(e));
        usage.undecided_ = true;
    }
    return usage;
}
