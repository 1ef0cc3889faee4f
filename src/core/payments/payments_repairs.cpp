/*
 * Goes through the stored payment methods once, splits them into kept records and duplicates, and
 * writes the table back only when something was dropped. The first record with a key is the one
 * kept, so stored order decides which survives.
 */
#include "core/payments/payments_repairs.h"

#include "core/common/json.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"

#include <set>

void PaymentsRepairs::removeDuplicatePaymentMethods()
{
    try {
        const auto methods = store_.readTable("payment_methods");
        if (methods.empty()) return;
        std::vector<Json> kept;
        // Cloud ids and local ids are different key spaces: {odoo_id: 7} and
        // {id: 7} are two methods.
        std::set<std::string> seenCloud;
        std::set<std::string> seenLocal;
        int duplicates = 0;
        for (const Json& m : methods) {
            const Json& odoo = JsonFields::valueOf(m, "odoo_id");
            const Json& local = JsonFields::valueOf(m, "id");
            if (!odoo.is_null() || !local.is_null()) {
                auto& seen = odoo.is_null() ? seenLocal : seenCloud;
                // The insert answers whether the key is new. A cloud id takes precedence over the
                // local one: {odoo_id: 7, id: 1} and {odoo_id: 7, id: 2} leave only the first.
                if (seen.insert((odoo.is_null() ? local : odoo).dump()).second) {
                    kept.push_back(m);
                } else {
                    ++duplicates;
                }
                continue;
            }
            const Json& name = JsonFields::valueOf(m, "name");
            bool duplicate = false;
            if (!name.is_null()) {
                // A record without ids is compared by name with what is kept so far, records with
                // ids included. The same name further down the table does not count against it.
                for (const Json& k : kept) duplicate = duplicate || JsonFields::valueOf(k, "name") == name;
            }
            if (duplicate) {
                ++duplicates;
            } else {
                kept.push_back(m);  // a method without any key is kept, never dropped
            }
        }
        if (duplicates > 0) {
            Log::info(QStringLiteral("♻️ Removing %1 duplicate payment methods").arg(methods.size() - kept.size()));
            store_.writeTable("payment_methods", kept);
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error removing duplicate payment methods: ") + QString::fromUtf8(e.what()));
    }
}
