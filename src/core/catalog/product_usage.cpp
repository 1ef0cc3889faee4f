#include "core/catalog/product_usage.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/app_database.h"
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
    std::set<long long> unknown(templateIds.begin(), templateIds.end());
    try {
        // A stocked template has moves: one row of their index answers, and
        // the documents are read only for the templates still unknown.
        for (auto it = unknown.begin(); it != unknown.end();) {
            if (store.hasRecords("product_moves", "product_id", Json(*it))) {
                usage.used_.insert(*it);
                it = unknown.erase(it);
            } else {
                ++it;
            }
        }
        for (const char* table : kDocumentTables) {
            if (unknown.empty()) break;
            // One document decoded at a time: a year of orders held at once
            // would take gigabytes.
            store.forEachRecordText(table, [&](std::string_view text) {
                if (unknown.empty()) return;
                const Json document = AppDatabase::decodeData(text);
                const Json& lines = JsonFields::valueOf(document, "lines");
                if (lines.is_null()) return;
                if (!lines.is_array())
                    throw PosError(QStringLiteral("The lines of a document of ") + QString::fromLatin1(table) +
                                   QStringLiteral(" are not a list"));
                for (const Json& line : lines) {
                    if (!line.is_object()) continue;
                    if (const std::optional<long long> id = productIdOf(line); id && unknown.erase(*id))
                        usage.used_.insert(*id);
                }
            });
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error checking product transactions: ") + PosError::displayOf(e));
        usage.undecided_ = true;
    }
    return usage;
}
