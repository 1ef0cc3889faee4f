/*
 * Moves older tables into the partner table. The first repair gathers customers and suppliers in
 * memory, joins them by name without regard to letter case, and writes the result once at the end;
 * where a supplier ends up under another id, the documents and ledger lines naming him are
 * rewritten on the way. The second repair starts from the stored partners, turns delivery men into
 * contractors by the same kind of name match, and records its completion under a key that later
 * runs check first.
 */
#include "core/partners/partners_repairs.h"

#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/table_mirror.h"
#include "core/partners/partner_accessors.h"

#include <QFile>
#include <map>
#include <set>

namespace {

using JsonFields::isMissing;
using JsonFields::valueOf;

// Stored records of older versions show a missing value as the word null.
const QString kNull = QStringLiteral("null");

// Counts null and the empty text as empty; a 0, false or a text of blanks is a value.
bool isEmptyValue(const Json& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); }

}  // namespace

// Customers go first and keep their ids, so it is the suppliers that give way when an id or a name
// meets one already entered.
void PartnersRepairs::migrateToPartners()
{
    if (store_.hasMirror("partners")) return;
    Log::info(QStringLiteral("Starting migration to partners..."));
    // Keeps the sequence in which ids were entered, because the map below sorts by id and would
    // lose it when the table is written.
    std::vector<long long> order;
    std::map<long long, Json> byId;
    std::map<QString, long long> byName;
    RecordIds::NextId ids(RecordIds::Rule::integersOnly);
    // Files a record under its id and its lower-case name. A repeated id keeps its first place in
    // `order` but takes the later record; a repeated name leads to the record entered last.
    auto enter = [&](long long id, Json record, const QString& lowerName) {
        if (!byId.count(id)) order.push_back(id);
        byId[id] = std::move(record);
        byName[lowerName] = id;
    };

    for (const Json& customer : store_.readTable("customers")) {
        const long long id = JsonFields::requireInteger(customer, "id", QStringLiteral("Customer id"));
        Json copy = customer;
        copy["is_customer"] = 1;
        copy["is_supplier"] = 0;
        if (isMissing(copy, "report_language")) copy["report_language"] = "en";
        enter(id, std::move(copy), JsonFields::textOr(customer, "name", kNull).toLower());
        // All customer ids have been seen before the supplier loop first takes a new one.
        ids.see(id);
    }
    for (const Json& supplier : store_.readTable("suppliers")) {
        const long long supplierId = JsonFields::requireInteger(supplier, "id", QStringLiteral("Supplier id"));
        const QString lower = JsonFields::textOr(supplier, "name", kNull).toLower();
        const auto named = byName.find(lower);
        // Suppliers are entered under their names too, so this match can find an earlier supplier
        // as well as a customer, and two suppliers of one name become one partner.
        if (named == byName.end()) {
            long long partnerId = supplierId;
            // A supplier keeps his id while no partner holds it. With customer 2 "Bob" and
            // supplier 2 "Cora", Cora gets a new id, and her bills, payments and ledger lines are
            // moved to it.
            if (!byId.count(supplierId)) {
                ids.see(supplierId);
            } else {
                partnerId = ids.take();
                updateSupplierReferences(supplierId, partnerId);
            }
            Json copy = supplier;
            // The copy still carries the supplier's old id, which differs from partnerId when a
            // new one was taken.
            copy["id"] = partnerId;
            copy["is_customer"] = 0;
            copy["is_supplier"] = 1;
            if (isMissing(copy, "report_language")) copy["report_language"] = "en";
            enter(partnerId, std::move(copy), lower);
        } else {
            // One partner now plays both parts: is_customer stays as it was, and a value the
            // partner already has wins over the supplier's.
            Json& partner = byId[named->second];
            partner["is_supplier"] = 1;
            for (const char* key : {"email", "phone", "tax_id"}) {
                if (isMissing(partner, key)) partner[key] = valueOf(supplier, key);
            }
            // With customer 3 "Acme" and supplier 7 "ACME", partner 3 becomes the supplier too and
            // the references of 7 move to 3. Equal ids need no rewriting.
            if (supplierId != named->second) updateSupplierReferences(supplierId, named->second);
        }
    }
    std::vector<Json> partners;
    partners.reserve(order.size());
    for (long long id : order) partners.push_back(byId[id]);
    // Written even when both old tables are empty.
    PartnerAccessors(store_).writePartners(partners);
    Log::info(QStringLiteral("Migration to partners completed."));
}

// Works through bills, then payments, then ledger entries. The order matters: the ledger pass
// needs the ids of the bills and payments changed before it to tell the supplier's entries from
// those of a customer with the same number.
void PartnersRepairs::updateSupplierReferences(long long oldId, long long newId)
{
    Log::info(QStringLiteral("Updating supplier references from %1 to %2").arg(oldId).arg(newId));
    const Json oldJ(oldId);

    std::set<long long> billIds;
    auto orders = store_.readTable("purchase_orders");
    bool changed = false;
    for (Json& order : orders) {
        // partner_id is looked at first; a bill that names the supplier only by supplier_id gets
        // both fields set, so that it can be found by partner_id afterwards.
        if (valueOf(order, "partner_id") == oldJ) {
            order["partner_id"] = newId;
        } else if (valueOf(order, "supplier_id") == oldJ) {
            order["supplier_id"] = newId;
            order["partner_id"] = newId;
        } else {
            continue;
        }
        changed = true;
        // Only an integer id can be remembered, as the ledger pass looks up integers; a bill
        // without one is still changed.
        if (valueOf(order, "id").is_number_integer()) billIds.insert(order["id"].get<long long>());
    }
    if (changed) store_.writeTable("purchase_orders", orders);

    std::set<long long> paymentIds;
    auto payments = store_.readTable("payments");
    changed = false;
    for (Json& payment : payments) {
        // The type has to be checked with the id, because a customer's payment may carry the same
        // number for a different partner.
        if (valueOf(payment, "partner_type") == "supplier" && valueOf(payment, "partner_id") == oldJ) {
            payment["partner_id"] = newId;
            changed = true;
            if (valueOf(payment, "id").is_number_integer()) paymentIds.insert(payment["id"].get<long long>());
        }
    }
    if (changed) store_.writeTable("payments", payments);

    // Ledger lines name their partner by id alone; a customer may share the
    // supplier's old id. Only the supplier's own lines move: those on the
    // payable account, and those of the entries of his bills and payments.
    auto entries = store_.readTable("journal_entries");
    changed = false;
    for (Json& entry : entries) {
        const Json& refType = valueOf(entry, "reference_type");
        const Json& refId = valueOf(entry, "reference_id");
        // True when the entry belongs to a bill or payment moved above; then each of its lines
        // with the old id moves, whatever the account.
        const bool supplierEntry =
            refId.is_number_integer() && ((refType == "purchase_order" && billIds.count(refId.get<long long>())) ||
                                          (refType == "payment" && paymentIds.count(refId.get<long long>())));
        auto lines = entry.find("lines");
        if (lines == entry.end() || !lines->is_array()) continue;
        bool entryChanged = false;
        for (Json& line : *lines) {
            if (!line.is_object() || valueOf(line, "partner_id") != oldJ) continue;
            // For old id 7, a line on account 2000 moves in any entry, while a line on another
            // account moves only in an entry of a moved bill or payment. A customer 7 thus keeps
            // the lines of his own invoices on other accounts.
            if (supplierEntry || JsonFields::textOr(line, "account_code", kNull) == "2000") {
                line["partner_id"] = newId;
                entryChanged = true;
            }
        }
        // Entries without a moved line keep their updated_at, and the table is written only when
        // at least one entry changed.
        if (entryChanged) {
            entry["updated_at"] = Time::nowLocalIso();
            changed = true;
        }
    }
    if (changed) store_.writeTable("journal_entries", entries);
}

// The key is set last, after the partners are written. An exception before that leaves it unset,
// so the next start tries again, and men already entered as partners are then found by name.
void PartnersRepairs::migrateDeliveryMenToContractors()
{
    try {
        // Once done, later edits of the partners are never reverted.
        if (store_.migrationState(QString::fromLatin1(kDeliveryMenMigratedKey))) return;
        const auto men = store_.readTable("delivery_men");
        // Returns without setting the key, so delivery men that appear in the table later are
        // still taken over at a later start.
        if (men.empty()) return;
        Log::info(QStringLiteral("Starting migration of %1 delivery men to contractor partners...").arg(men.size()));
        PartnerAccessors accessors(store_);
        std::vector<Json> partners = accessors.getPartners();
        // Limits the name search to partners stored before this run. Two men of the same name with
        // no such partner therefore become two partners, not one.
        const size_t existing = partners.size();
        RecordIds::NextId ids(RecordIds::Rule::integersOnly);
        // A partner id that is not an integer throws here, before anything is written; the handler
        // below logs it.
        for (const Json& p : partners) ids.see(JsonFields::requireInteger(p, "id", QStringLiteral("Partner id")));

        int handled = 0;
        for (const Json& man : men) {
            ++handled;
            const QString name = JsonFields::textOr(man, "name", QStringLiteral("Unknown"));
            // Points into the vector, which a push_back may move; it is looked up afresh for each
            // man and not used after the append.
            Json* match = nullptr;
            for (size_t i = 0; i < existing; ++i) {
                if (!isMissing(partners[i], "name") &&
                    JsonFields::textOr(partners[i], "name", kNull).toLower() == name.toLower()) {
                    match = &partners[i];
                    break;
                }
            }
            if (match) {
                Json& p = *match;
                p["is_contractor"] = 1;
                p["is_supplier"] = 1;
                for (const char* key : {"identity_number", "motorcycle_number"}) {
                    const Json& value = valueOf(man, key);
                    // The man's value wins unless it is empty: "B2" replaces a partner's "A1", but
                    // an empty text leaves "A1" alone. When both are empty the key is still
                    // written.
                    if (!isEmptyValue(value) || isEmptyValue(valueOf(p, key))) p[key] = value;
                }
                for (const char* key : {"phone", "notes"}) {
                    // Here the partner's own value wins, the other way round from the numbers
                    // above; the man's only fills a gap.
                    if (isMissing(p, key)) p[key] = valueOf(man, key);
                }
                Log::info(QStringLiteral("Updated existing partner ") + name + QStringLiteral(" (ID: ") +
                          JsonFields::textOr(p, "id", kNull) + QStringLiteral(") as contractor"));
            } else {
                // The man's old id is not kept, since a partner may already hold that number.
                const long long id = ids.take();
                const QString now = Time::nowLocalIso();
                const Json& active = valueOf(man, "is_active");
                const Json& created = valueOf(man, "created_at");
                // A man without is_active counts as active, and one without created_at gets the
                // time of this run.
                partners.push_back(Json{{"id", id},
                                        {"external_id", valueOf(man, "external_id")},
                                        {"name", name},
                                        {"phone", valueOf(man, "phone")},
                                        {"notes", valueOf(man, "notes")},
                                        {"email", nullptr},
                                        {"address", nullptr},
                                        {"city", nullptr},
                                        {"country", nullptr},
                                        {"tax_id", nullptr},
                                        {"report_language", "en"},
                                        {"is_active", active.is_null() ? Json(1) : active},
                                        {"is_customer", 0},
                                        {"is_supplier", 1},
                                        {"is_contractor", 1},
                                        {"identity_number", valueOf(man, "identity_number")},
                                        {"motorcycle_number", valueOf(man, "motorcycle_number")},
                                        {"license_plate_number", nullptr},
                                        {"addresses", "[]"},
                                        {"created_at", created.is_null() ? Json(now) : created},
                                        {"updated_at", now}});
                Log::info(QStringLiteral("Created new contractor partner: %1 (ID: %2)").arg(name).arg(id));
            }
        }
        accessors.writePartners(partners);
        const QString mirror = TableMirror(store_.dataDirectoryPath()).mirrorPath("delivery_men");
        if (QFile::exists(mirror)) {
            const QString copy = mirror + QStringLiteral(".backup");
            // QFile::copy does not overwrite, so a backup left by an earlier run has to go first.
            QFile::remove(copy);
            if (QFile::copy(mirror, copy)) Log::info(QStringLiteral("Backed up delivery_men.json"));
        }
        store_.setMigrationState(QString::fromLatin1(kDeliveryMenMigratedKey), Time::nowLocalIso());
        Log::info(QStringLiteral("Migration of %1 delivery men to contractor partners completed.").arg(handled));
    } catch (const std::exception& e) {
        // The exception ends here, so a failed run does not reach the code that started the
        // repair.
        Log::error(QStringLiteral("Error migrating delivery men: ") + QString::fromUtf8(e.what()));
    }
}
