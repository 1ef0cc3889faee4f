/*
 * Corrects the stored tables in memory, reading each whole through RecordTables and writing it
 * back whole. runImportDecision stands apart: it is static, works on the database itself and
 * settles once whether old JSON files are imported or the install counts as new. runAll then walks
 * the repairs in a fixed order, and each finds from the data, a file or a stored marker whether
 * its work is already done. All repairs after migrateToPartners log an exception and let the next
 * one run; migrateToPartners passes its own on. fixVariantAssociations is not part of runAll and
 * returns its counts to the caller.
 */
#include "core/data/startup_repairs.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/app_database.h"
#include "core/data/json_to_sqlite_migrator.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <map>
#include <set>

namespace {

// A value as text the way the stored records were written by older versions:
// a missing value is the word null.
QString asText(const Json& v, const QString& nullText = QStringLiteral("null"))
{
    return JsonText::toText(v, nullText);
}

// A missing key and a stored null give the same result, so callers need a single is_null test. The
// result is a copy: changing it does not reach the record, which is why the repairs write through
// record[key].
Json field(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it == record.end() ? Json(nullptr) : *it;
}

// Nothing is converted: the text "7" and the real 7.0 both throw. Ids serve as map keys and as the
// base for new ids, so a doubtful one stops the repair instead of being guessed at.
long long requireInt(const Json& v, const QString& what)
{
    if (!v.is_number_integer()) throw PosError(what + QStringLiteral(" is not an integer: ") + asText(v));
    return v.get<long long>();
}

QString idText(const Json& v) { return asText(v); }

// Only null and empty text count as empty; 0 and false are values.
bool isEmptyValue(const Json& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); }

// Replaces a stored null as well as filling a missing key. An empty text is a value here and
// stays.
void setIfAbsentOrNull(Json& record, const char* key, const Json& value)
{
    if (field(record, key).is_null()) record[key] = value;
}

}  // namespace

StartupRepairs::StartupRepairs(RecordTables& tables) : tables_(tables) {}

// Tests for the file alone, not for its content, so a table whose file holds no records still
// counts as present.
bool StartupRepairs::mirrorExists(const char* table) const
{
    return QFile::exists(QDir(tables_.dataFolder()).absoluteFilePath(QString::fromLatin1(table) + ".json"));
}

void StartupRepairs::runImportDecision(const QString& dataFolder, AppDatabase& db)
{
    // Once the marker is stored the folder is not even listed, so JSON files placed there later
    // are not imported.
    if (db.getMigrationState(QStringLiteral("json_migration_completed_at"))) return;
    bool legacy = false;
    // One matching file is enough to choose the import. Hidden files are listed too.
    for (const auto& info : QDir(dataFolder).entryInfoList(QDir::Files | QDir::Hidden))
        legacy = legacy || JsonToSqliteMigrator::isLegacyTableFile(info.fileName());
    if (!legacy) {
        // A fresh install stores the same completion marker that is tested at the top, so the next
        // start returns at once. The second key records that nothing was imported.
        db.setMigrationState(QStringLiteral("json_migration_completed_at"), Time::nowLocalIso());
        db.setMigrationState(QStringLiteral("json_migration_clean"), QStringLiteral("fresh_install"));
        return;
    }
    const MigrationReport report = JsonToSqliteMigrator(dataFolder, db).run();
    Log::info(report.toText());
    // The names are gathered before throwing, so that one error lists every unreadable table and
    // they can be restored together. The report is logged first and is therefore kept even when
    // the start is refused.
    QStringList unreadable;
    for (const auto& t : report.tables) {
        if (t.sourceStatus == SourceStatus::unreadable) unreadable << t.table;
    }
    if (!unreadable.isEmpty()) {
        throw PosError(QStringLiteral("JSON → SQLite migration could not read table(s) ") +
                       unreadable.join(QStringLiteral(", ")) +
                       QStringLiteral(" and no recovery copy was usable. Data is preserved (backup: ") +
                       report.backupPath.value_or(QString()) +
                       QStringLiteral("). Refusing to continue with partial data — restore or repair the listed "
                                      ".json files and restart."));
    }
}

// Partners come first: that step builds its list from customers and suppliers alone, while the
// delivery men step reads the finished partners and adds to them. Swapped, the contractors would
// not be in the rebuilt list.
void StartupRepairs::runAll()
{
    migrateToPartners();
    migrateDeliveryMenToContractors();
    _ensureServiceItemProduct();
    _fixPurchaseOrderLines();
    _fixCustomerInvoiceLines();
    _fixPosOrderLines();
    _removeDuplicatePaymentMethods();
}

// Joins customers and suppliers into one table. Customers keep their ids; a supplier merges into a
// partner of the same lower-case name, keeps his id if it is free, or else gets a new one.
// Whenever his id changes, the documents that point to him are changed with it.
void StartupRepairs::migrateToPartners()
{
    // The file is the sign that this step is done. Without this test every start would rebuild the
    // partners from the old tables and overwrite later edits.
    if (mirrorExists("partners")) return;
    Log::info(QStringLiteral("Starting migration to partners..."));
    // The map sorts by id, so this list remembers the order of entry: customers first, then the
    // suppliers that did not merge.
    std::vector<long long> order;
    std::map<long long, Json> byId;
    std::map<QString, long long> byName;
    long long maxId = 0;
    // A repeated id keeps its first place in the order but takes the later record, and the name
    // then points to the id entered last.
    auto enter = [&](long long id, Json record, const QString& lowerName) {
        if (!byId.count(id)) order.push_back(id);
        byId[id] = std::move(record);
        byName[lowerName] = id;
    };

    for (const Json& customer : tables_.readTable("customers")) {
        const long long id = requireInt(field(customer, "id"), QStringLiteral("Customer id"));
        Json copy = customer;
        copy["is_customer"] = 1;
        copy["is_supplier"] = 0;
        setIfAbsentOrNull(copy, "report_language", "en");
        enter(id, std::move(copy), asText(field(customer, "name")).toLower());
        // The maximum has to cover all customers before the first supplier is handled, because new
        // partner ids are counted up from it.
        maxId = std::max(maxId, id);
    }
    for (const Json& supplier : tables_.readTable("suppliers")) {
        const long long supplierId = requireInt(field(supplier, "id"), QStringLiteral("Supplier id"));
        const QString lower = asText(field(supplier, "name")).toLower();
        // Names entered by earlier suppliers are found too, so two suppliers with the same name
        // end up as one partner.
        const auto named = byName.find(lower);
        if (named == byName.end()) {
            long long partnerId = supplierId;
            if (!byId.count(supplierId)) {
                maxId = std::max(maxId, supplierId);
            } else {
                // The id already belongs to another partner. With customers 1 and 2, a supplier 2
                // of a new name becomes partner 3, and his references move from 2 to 3.
                partnerId = maxId + 1;
                _updateSupplierReferences(supplierId, partnerId);
                maxId = partnerId;
            }
            Json copy = supplier;
            copy["id"] = partnerId;
            copy["is_customer"] = 0;
            copy["is_supplier"] = 1;
            setIfAbsentOrNull(copy, "report_language", "en");
            enter(partnerId, std::move(copy), lower);
        } else {
            // The existing partner's contact data wins and the supplier only fills gaps. A gap is
            // a null or missing key; an empty text is not overwritten. The reference matters here,
            // since a copy would lose the changes.
            Json& partner = byId[named->second];
            partner["is_supplier"] = 1;
            for (const char* key : {"email", "phone", "tax_id"}) {
                if (field(partner, key).is_null()) partner[key] = field(supplier, key);
            }
            // With equal ids the documents already point to the right partner.
            if (supplierId != named->second) _updateSupplierReferences(supplierId, named->second);
        }
    }
    std::vector<Json> partners;
    partners.reserve(order.size());
    for (long long id : order) partners.push_back(byId[id]);
    tables_.writeTable("partners", partners);
    Log::info(QStringLiteral("Migration to partners completed."));
}

// Works in three passes whose order matters: purchase orders and payments are moved first and
// their ids collected, then the journal pass uses those ids to tell which entries belong to the
// supplier. Each table is written only if one of its records changed.
void StartupRepairs::_updateSupplierReferences(long long oldId, long long newId)
{
    Log::info(QStringLiteral("Updating supplier references from %1 to %2").arg(oldId).arg(newId));
    const Json oldJ(oldId);

    std::set<long long> billIds;
    auto orders = tables_.readTable("purchase_orders");
    bool changed = false;
    for (Json& order : orders) {
        if (field(order, "partner_id") == oldJ) {
            order["partner_id"] = newId;
        } else if (field(order, "supplier_id") == oldJ) {
            // An order known only by supplier_id gains a partner_id as well: {supplier_id: 2}
            // moved to 5 ends with both set to 5.
            order["supplier_id"] = newId;
            order["partner_id"] = newId;
        } else {
            continue;
        }
        changed = true;
        // Journal entries are matched by integer reference_id, so an order with any other kind of
        // id could not be found through this set.
        if (field(order, "id").is_number_integer()) billIds.insert(order["id"].get<long long>());
    }
    if (changed) tables_.writeTable("purchase_orders", orders);

    std::set<long long> paymentIds;
    auto payments = tables_.readTable("payments");
    changed = false;
    for (Json& payment : payments) {
        // The partner type has to match too, since a customer can carry the same number and his
        // payments must stay with him.
        if (field(payment, "partner_type") == "supplier" && field(payment, "partner_id") == oldJ) {
            payment["partner_id"] = newId;
            changed = true;
            if (field(payment, "id").is_number_integer()) paymentIds.insert(payment["id"].get<long long>());
        }
    }
    if (changed) tables_.writeTable("payments", payments);

    // Ledger lines name their partner by id alone; a customer may share the
    // supplier's old id. Only the supplier's own lines move: those on the
    // payable account, and those of the entries of his bills and payments.
    auto entries = tables_.readTable("journal_entries");
    changed = false;
    for (Json& entry : entries) {
        const Json refType = field(entry, "reference_type");
        const Json refId = field(entry, "reference_id");
        // Type and id are tested together because the two id sets overlap: purchase order 4 and
        // payment 4 are different documents.
        const bool supplierEntry =
            refId.is_number_integer() && ((refType == "purchase_order" && billIds.count(refId.get<long long>())) ||
                                          (refType == "payment" && paymentIds.count(refId.get<long long>())));
        auto lines = entry.find("lines");
        if (lines == entry.end() || !lines->is_array()) continue;
        bool entryChanged = false;
        for (Json& line : *lines) {
            // Lines of other partners in the same entry stay as they are, even when the entry is
            // the supplier's own.
            if (!line.is_object() || field(line, "partner_id") != oldJ) continue;
            // A payable line moves even if its entry refers to neither a collected bill nor a
            // collected payment. The code is compared as text, so it need not be stored as a
            // string.
            if (supplierEntry || asText(field(line, "account_code")) == "2000") {
                line["partner_id"] = newId;
                entryChanged = true;
            }
        }
        if (entryChanged) {
            entry["updated_at"] = Time::nowLocalIso();
            changed = true;
        }
    }
    if (changed) tables_.writeTable("journal_entries", entries);
}

// Turns delivery men into partners flagged as contractor and supplier, updating a partner of the
// same name or adding a new one. Everything is prepared in memory and written once, then the
// marker is stored. An exception before that leaves the marker unset, so the next start tries
// again.
void StartupRepairs::migrateDeliveryMenToContractors()
{
    try {
        // Once done, later edits of the partners are never reverted.
        if (tables_.migrationState(QString::fromLatin1(kDeliveryMenMigratedKey))) return;
        const auto men = tables_.readTable("delivery_men");
        // No marker is stored for an empty table, so men that appear later are still migrated.
        if (men.empty()) return;
        Log::info(QStringLiteral("Starting migration of %1 delivery men to contractor partners...").arg(men.size()));
        std::vector<Json> partners = tables_.readTable("partners");
        // Limits the name search to partners that were there before this run. Two men of the same
        // name therefore become two partners instead of the second being merged into the first.
        const size_t existing = partners.size();
        long long maxId = 0;
        // A partner id that is not an integer throws here, before any record has been touched.
        for (const Json& p : partners)
            maxId = std::max(maxId, requireInt(field(p, "id"), QStringLiteral("Partner id")));

        int handled = 0;
        for (const Json& man : men) {
            ++handled;
            const QString name = asText(field(man, "name"), QStringLiteral("Unknown"));
            Json* match = nullptr;
            for (size_t i = 0; i < existing; ++i) {
                // Partners without a name are passed over. The comparison ignores case and the
                // first match wins.
                const Json n = field(partners[i], "name");
                if (!n.is_null() && asText(n).toLower() == name.toLower()) {
                    match = &partners[i];
                    break;
                }
            }
            if (match) {
                // The reference points into the vector and must not be used after a push_back,
                // which may move the elements. The two branches keep these apart, and the match is
                // searched anew for each man.
                Json& p = *match;
                p["is_contractor"] = 1;
                p["is_supplier"] = 1;
                for (const char* key : {"identity_number", "motorcycle_number"}) {
                    const Json value = field(man, key);
                    // The man's value wins here unless it is empty. "A7" replaces a stored "X1",
                    // while an empty text leaves "X1" alone; where both are empty the key is still
                    // written, so that it exists.
                    if (!isEmptyValue(value) || isEmptyValue(field(p, key))) p[key] = value;
                }
                for (const char* key : {"phone", "notes"}) {
                    // The other way round from the two numbers above: the partner's own phone and
                    // notes stay and only a null is filled.
                    if (field(p, key).is_null()) p[key] = field(man, key);
                }
                Log::info(QStringLiteral("Updated existing partner ") + name + QStringLiteral(" (ID: ") +
                          idText(field(p, "id")) + QStringLiteral(") as contractor"));
            } else {
                const long long id = ++maxId;
                const QString now = Time::nowLocalIso();
                const Json active = field(man, "is_active");
                const Json created = field(man, "created_at");
                // A missing is_active counts as active, but a stored 0 is kept, and the man's own
                // creation time is carried over when he has one. Note that addresses holds the
                // text "[]", not a JSON array.
                partners.push_back(Json{{"id", id},
                                        {"external_id", field(man, "external_id")},
                                        {"name", name},
                                        {"phone", field(man, "phone")},
                                        {"notes", field(man, "notes")},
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
                                        {"identity_number", field(man, "identity_number")},
                                        {"motorcycle_number", field(man, "motorcycle_number")},
                                        {"license_plate_number", nullptr},
                                        {"addresses", "[]"},
                                        {"created_at", created.is_null() ? Json(now) : created},
                                        {"updated_at", now}});
                Log::info(QStringLiteral("Created new contractor partner: %1 (ID: %2)").arg(name).arg(id));
            }
        }
        // Must come before the marker below. If this write throws, the marker stays unset and
        // nothing is taken as migrated that was not stored.
        tables_.writeTable("partners", partners);
        const QDir dir(tables_.dataFolder());
        const QString mirror = dir.absoluteFilePath(QStringLiteral("delivery_men.json"));
        if (QFile::exists(mirror)) {
            const QString copy = mirror + QStringLiteral(".backup");
            // QFile::copy does not overwrite, so an earlier backup has to go first. The original
            // file stays in place, and a failed copy costs only the log line, not the migration.
            QFile::remove(copy);
            if (QFile::copy(mirror, copy)) Log::info(QStringLiteral("Backed up delivery_men.json"));
        }
        tables_.setMigrationState(QString::fromLatin1(kDeliveryMenMigratedKey), Time::nowLocalIso());
        Log::info(QStringLiteral("Migration of %1 delivery men to contractor partners completed.").arg(handled));
    } catch (const std::exception& e) {
        // The error ends here so that the repairs after this one still run.
        Log::info(QStringLiteral("Error migrating delivery men: ") + QString::fromUtf8(e.what()));
    }
}

// Adds the product unless one is already there by name or by code, so repeated starts do not add a
// second.
void StartupRepairs::_ensureServiceItemProduct()
{
    try {
        auto products = tables_.readTable("products");
        long long maxId = 0;
        for (const Json& p : products) {
            // Either sign is enough, in any case: a product renamed to something else but still
            // coded "SERVICE" counts as present.
            if (asText(field(p, "name")).toLower() == "service item" ||
                asText(field(p, "default_code")).toLower() == "service") {
                Log::info(QStringLiteral("Service Item product already exists"));
                return;
            }
        }
        // A loop of its own, so ids are checked only when a product really has to be added. Null
        // ids are skipped, a non-integer one throws and is logged below, and an empty table gives
        // the new product id 1.
        for (const Json& p : products) {
            const Json id = field(p, "id");
            if (!id.is_null()) maxId = std::max(maxId, requireInt(id, QStringLiteral("Product id")));
        }
        const long long id = maxId + 1;
        const QString now = Time::nowLocalIso();
        products.push_back(Json{{"id", id},
                                {"name", "Service Item"},
                                {"default_code", "SERVICE"},
                                {"barcode", "SERVICE001"},
                                {"list_price", 0.0},
                                {"standard_price", 0.0},
                                {"type", "service"},
                                {"active", 1},
                                {"can_be_sold", 1},
                                {"can_be_purchased", 0},
                                {"allow_negative_stock", 1},
                                {"qty_available", 0.0},
                                {"description", "Service item for delivery fees and other services"},
                                {"created_at", now},
                                {"updated_at", now}});
        tables_.writeTable("products", products);
        Log::info(QStringLiteral("Created Service Item product (ID: %1)").arg(id));
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error creating Service Item product: ") + QString::fromUtf8(e.what()));
    }
}

namespace {

// Gives every document line without an id a new id, unique in the table, and
// applies the table's own step to each line. True when anything changed.
bool fixLines(std::vector<Json>& documents, const std::function<bool(Json& document, Json& line)>& ownStep)
{
    long long maxId = 0;
    for (const Json& doc : documents) {
        const Json lines = field(doc, "lines");
        if (lines.is_null()) continue;
        // Raised in the first pass, while nothing has been changed. The callers catch it, log it
        // and leave the table unwritten.
        if (!lines.is_array()) throw PosError(QStringLiteral("lines is not a list"));
        for (const Json& line : lines) {
            if (line.is_object() && field(line, "id").is_number_integer())
                maxId = std::max(maxId, line["id"].get<long long>());
        }
    }
    bool changed = false;
    for (Json& doc : documents) {
        auto it = doc.find("lines");
        if (it == doc.end() || it->is_null()) continue;
        if (!it->is_array()) throw PosError(QStringLiteral("lines is not a list"));
        for (Json& line : *it) {
            if (!line.is_object()) continue;
            // Only a null or missing id is filled. An id of another kind, such as text, is kept
            // and has no part in the maximum.
            if (field(line, "id").is_null()) {
                line["id"] = ++maxId;
                changed = true;
            }
            // The step is optional, and calling an empty std::function would throw. It runs after
            // the id is set and for lines that already had one.
            if (ownStep && ownStep(doc, line)) changed = true;
        }
    }
    return changed;
}

}  // namespace

// Renames the old line fields and fills in the tax and total that go with them. {unit_price: 5,
// subtotal: 10} becomes price_unit 5, price_subtotal 10, price_tax 0.0 and price_total 10.
void StartupRepairs::_fixPurchaseOrderLines()
{
    try {
        auto orders = tables_.readTable("purchase_orders");
        if (orders.empty()) return;
        const bool changed = fixLines(orders, [](Json& order, Json& line) {
            // The old names mark a line that still needs work. They are erased below, so a second
            // run stops here and the table is not written again.
            if (!line.contains("unit_price") && !line.contains("subtotal")) return false;
            Log::info(QStringLiteral("Fixing purchase order ") + asText(field(order, "name")) +
                      QStringLiteral(" line fields..."));
            if (line.contains("unit_price")) {
                // If both names are present the value under the old one wins. It has to be copied
                // before the erase.
                line["price_unit"] = line["unit_price"];
                line.erase("unit_price");
            }
            if (line.contains("subtotal")) {
                line["price_subtotal"] = line["subtotal"];
                line.erase("subtotal");
            }
            if (!line.contains("price_tax")) line["price_tax"] = 0.0;
            // Has to follow the renaming above, because the total is taken from price_subtotal. A
            // null subtotal gives 0.0.
            if (!line.contains("price_total")) {
                const Json sub = field(line, "price_subtotal");
                line["price_total"] = sub.is_null() ? Json(0.0) : sub;
            }
            return true;
        });
        // Also true when only line ids were assigned and no field was renamed.
        if (changed) {
            tables_.writeTable("purchase_orders", orders);
            Log::info(QStringLiteral("✅ Fixed purchase order lines: IDs assigned and fields updated"));
        }
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error fixing purchase order lines: ") + QString::fromUtf8(e.what()));
    }
}

void StartupRepairs::_fixCustomerInvoiceLines()
{
    try {
        auto invoices = tables_.readTable("customer_invoices");
        if (invoices.empty()) return;
        // No step of its own is passed, so only missing line ids are filled.
        if (fixLines(invoices, {})) {
            tables_.writeTable("customer_invoices", invoices);
            Log::info(QStringLiteral("✅ Fixed Customer Invoice lines: Assigned unique IDs"));
        }
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error fixing Customer Invoice lines: ") + QString::fromUtf8(e.what()));
    }
}

void StartupRepairs::_fixPosOrderLines()
{
    try {
        auto orders = tables_.readTable("pos_orders");
        if (orders.empty()) return;
        const bool changed = fixLines(orders, [](Json& order, Json& line) {
            const Json orderId = field(order, "id");
            // Only a missing link is filled; an order_id already there is kept whatever it says.
            // An order without an id has nothing to give and leaves its lines alone.
            if (field(line, "order_id").is_null() && !orderId.is_null()) {
                line["order_id"] = orderId;
                return true;
            }
            return false;
        });
        if (changed) {
            tables_.writeTable("pos_orders", orders);
            Log::info(QStringLiteral("✅ Fixed POS order lines: Assigned unique IDs"));
        }
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error fixing POS order lines: ") + QString::fromUtf8(e.what()));
    }
}

// Keeps the first method for each key and drops later ones. The key is the cloud id if there is
// one, else the local id, else the name, and the kept methods stay in their stored order.
void StartupRepairs::_removeDuplicatePaymentMethods()
{
    try {
        const auto methods = tables_.readTable("payment_methods");
        if (methods.empty()) return;
        std::vector<Json> kept;
        // Cloud ids and local ids are different key spaces: {odoo_id: 7} and
        // {id: 7} are two methods.
        std::set<std::string> seenCloud;
        std::set<std::string> seenLocal;
        int duplicates = 0;
        for (const Json& m : methods) {
            const Json odoo = field(m, "odoo_id");
            const Json local = field(m, "id");
            if (!odoo.is_null() || !local.is_null()) {
                // The choice of set follows the choice of key. Of {odoo_id: 7, id: 1}, {odoo_id:
                // 7, id: 2} and {id: 1} the second is dropped; the third stays, since the first
                // was entered under its cloud id only.
                auto& seen = odoo.is_null() ? seenLocal : seenCloud;
                // The serialised form keeps types apart: the number 7 and the text "7" are
                // different keys. insert reports in second whether the key was new.
                if (seen.insert((odoo.is_null() ? local : odoo).dump()).second) {
                    kept.push_back(m);
                } else {
                    ++duplicates;
                }
                continue;
            }
            const Json name = field(m, "name");
            bool duplicate = false;
            if (!name.is_null()) {
                // Compares exactly, case included, with everything kept so far, also with methods
                // that do have an id.
                for (const Json& k : kept) duplicate = duplicate || field(k, "name") == name;
            }
            if (duplicate) {
                ++duplicates;
            } else {
                kept.push_back(m);  // a method without any key is kept, never dropped
            }
        }
        // Without duplicates the table is not rewritten.
        if (duplicates > 0) {
            Log::info(QStringLiteral("♻️ Removing %1 duplicate payment methods").arg(methods.size() - kept.size()));
            tables_.writeTable("payment_methods", kept);
        }
    } catch (const std::exception& e) {
        Log::info(QStringLiteral("Error removing duplicate payment methods: ") + QString::fromUtf8(e.what()));
    }
}

// Matches variants to products by name and sets the link where the present one leads to no stored
// product. Exceptions are not caught here, and since the single write comes last, one thrown on
// the way leaves the table as it was.
Json StartupRepairs::fixVariantAssociations()
{
    const auto products = tables_.readTable("products");
    auto variants = tables_.readTable("product_variants");
    // Lower-case trimmed product name -> id, in product order; a later product
    // of the same name takes the id, the name keeps its place.
    std::vector<std::pair<QString, long long>> names;
    std::set<long long> productIds;
    for (const Json& p : products) {
        const long long id = requireInt(field(p, "id"), QStringLiteral("Product id"));
        productIds.insert(id);
        // The empty fallback keeps a nameless product from being entered under the word null,
        // which could then match a variant's name.
        const QString key = asText(field(p, "name"), QString()).toLower().trimmed();
        auto it = std::find_if(names.begin(), names.end(), [&](const auto& e) { return e.first == key; });
        if (it == names.end()) {
            names.emplace_back(key, id);
        } else {
            it->second = id;
        }
    }
    int fixed = 0;
    int notFound = 0;
    for (Json& variant : variants) {
        const Json current = field(variant, "product_tmpl_id");
        // Null means unlinked and is repaired; any other non-integer link throws instead of being
        // overwritten.
        if (!current.is_null()) requireInt(current, QStringLiteral("Variant template id"));
        // A variant linked to a stored product is left alone: its name may
        // start with another product's name ("Cola" and "Cola Zero").
        if (current.is_number_integer() && productIds.count(current.get<long long>())) continue;
        const QString name = asText(field(variant, "name"), QString());
        const QString lower = name.toLower();
        const std::pair<QString, long long>* match = nullptr;
        for (const auto& entry : names) {
            if (entry.first.isEmpty()) continue;  // an empty name would match everything
            // The product name has to open the variant name or stand somewhere in it directly
            // before a hyphen, with or without a space. The variant's name is lowered here because
            // the stored keys are.
            if (lower.startsWith(entry.first) || lower.contains(entry.first + " -") ||
                lower.contains(entry.first + "-")) {
                // The longest name wins. For "Cola Zero - 1L" both "cola" and "cola zero" match,
                // and 9 characters beat 4. At equal length the earlier product stays, as the
                // comparison is strict.
                if (!match || entry.first.size() > match->first.size()) match = &entry;
            }
        }
        if (!match) {
            // The variant keeps its old link and is only counted, so a later call can still repair
            // it.
            Log::info(QStringLiteral("Could not find template for variant: ") + name);
            ++notFound;
            continue;
        }
        if (current == Json(match->second)) continue;
        variant["product_tmpl_id"] = match->second;
        variant["updated_at"] = Time::nowLocalIso();
        Log::info(QStringLiteral("Fixed variant \"") + name + QStringLiteral("\": ") + asText(current) +
                  QStringLiteral(" -> ") + QString::number(match->second));
        ++fixed;
    }
    if (fixed > 0) {
        tables_.writeTable("product_variants", variants);
        Log::info(QStringLiteral("Fixed %1 variant associations").arg(fixed));
    }
    return Json{{"fixed", fixed}, {"notFound", notFound}};
}
