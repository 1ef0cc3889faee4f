/*
 * Brings the cloud's stock figures into the local store and then works out the local working stock
 * from them. sync asks for the changes since the stored version and turns to pullFull when there
 * is none or the reply demands it; syncFullNow goes straight there. Both hold run_ for the whole
 * run. Each reply's settings are saved first, then its items, with the version written beside the
 * items it stands for. A Touched gathers along the way which products changed and where the
 * reflected sequence stood, and applyWorkingStock uses it at the end.
 */
#include "core/sync/stock_sync_service.h"

#include "core/cloud/cloud_reply.h"
#include "core/cloud/machine_credentials.h"
#include "core/cloud/stock_cache.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/inventory/product_move_service.h"
#include "core/inventory/working_stock.h"
#include "core/settings/countries_data.h"
#include "core/settings/currency_format.h"
#include "core/settings/odoo_company_profile.h"
#include "core/settings/settings_service.h"
#include "core/sync/pos_cloud_client.h"

#include <unordered_set>

namespace {

using CloudReply::field;

// The tables upsertItems writes. A unit handed to it is opened over both; "products" is not among
// them, as applyWorkingStock writes that in a unit of its own.
const std::vector<std::string>& stockUnitTables()
{
    static const std::vector<std::string> tables{StockSyncService::kTable, "product_variants"};
    return tables;
}

// A short text of the currency object; none when missing, empty or too long.
std::optional<QString> currencyText(const Json& currency, const char* key)
{
    const Json& value = field(currency, key);
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    // Measured after the trim; a longer text is turned down whole, not cut, as a shortened code or
    // symbol would be a different one.
    if (text.isEmpty() || text.size() > 16) return std::nullopt;
    return text;
}

// The company object with every text cut to its cap.
Json boundedCompany(const Json& company)
{
    Json out = Json::object();
    for (const auto& [key, value] : company.items()) {
        if (value.is_string()) {
            out[key] =
                QString::fromStdString(value.get<std::string>()).left(StockSyncService::kMaxCompanyText).toStdString();
        } else if (value.is_boolean()) {
            // Texts and booleans are kept; numbers, nulls and nested values are dropped.
            out[key] = value;
        }
    }
    return out;
}

// Only a JSON true counts: the text "true", the number 1 or a null does not.
bool isTrue(const Json& reply, const char* key) { return field(reply, key) == Json(true); }

void requireReplyObject(const Json& reply)
{
    // A null reply passes; an array, a text or a number is treated as malformed.
    if (!reply.is_object() && !reply.is_null()) CloudReply::malformed(QStringLiteral("the stock reply"));
}

}  // namespace

StockSyncService::StockSyncService(SimpleDatabaseService& store, MachineCredentials& credentials,
                                   const PosCloudClient& client, SettingsService& settings, CurrencyFormat& currency,
                                   StockCache& cache)
    : store_(store),
      credentials_(credentials),
      client_(client),
      settings_(settings),
      currency_(currency),
      cache_(cache)
{}

// Gives 0 when the stored text is missing, unreadable or not positive, which sync takes as
// "nothing pulled yet": "17" gives 17, while "abc" and "-3" give 0.
long long StockSyncService::currentVersion()
{
    bool ok = false;
    const long long version =
        store_.migrationState(QString::fromLatin1(kVersionKey)).value_or(QString()).toLongLong(&ok);
    return ok && version > 0 ? version : 0;
}

// The cloud operation sequence up to which the server's figures count this till's operations; 0
// when none is stored or it cannot be read.
long long StockSyncService::storedReflectsSeq()
{
    bool ok = false;
    const long long seq =
        store_.migrationState(QString::fromLatin1(kReflectsSeqKey)).value_or(QString()).toLongLong(&ok);
    return ok ? seq : 0;
}

void StockSyncService::syncFullNow()
{
    // Held through the network calls and the writes, so that two runs cannot interleave their
    // pages or versions. pullFull takes no lock itself and relies on its caller holding this one.
    std::lock_guard lock(run_);
    const std::optional<QString> token = credentials_.readToken();
    if (!token) return;
    pullFull(*token);
}

void StockSyncService::sync()
{
    std::lock_guard lock(run_);
    const std::optional<QString> token = credentials_.readToken();
    if (!token) return;
    const long long version = currentVersion();
    if (version == 0) {
        pullFull(*token);
        return;
    }
    const Json reply = client_.getStockDelta(*token, version);
    requireReplyObject(reply);
    // Leaves before anything is saved, so the stored version and settings stay as they were.
    if (isTrue(reply, "warehouse_unmapped")) return;
    // Read ahead of the saves below, so a malformed list stops the run before it has changed
    // anything.
    const Json& items = CloudReply::list(reply, "items", QStringLiteral("delta"));
    const std::optional<long long> next = CloudReply::version(reply);
    Touched touched;
    saveSettings(reply);
    // A delta without items does not move the stored sequence, so a later delta with items still
    // starts its range from the old one.
    saveReflectsSeq(reply, !items.empty(), touched);
    // The delta's own items are not stored, as the full pull brings every item anyway; its
    // settings already are.
    if (isTrue(reply, "full_resync_required")) {
        pullFull(*token);
        return;
    }
    store_.inUnit(stockUnitTables(), [&](StoreUnit& unit) {
        upsertItems(unit, items, touched);
        // Written in the same unit as the items, so that the version does not run ahead of them.
        // Without a version in the reply the old one stays, and the next run asks from there
        // again.
        if (next) unit.setMigrationState(QString::fromLatin1(kVersionKey), QString::number(*next));
    });
    applyWorkingStock(touched);
}

// Pulls page after page until a reply has no next cursor, storing each page in its own unit, and
// applies the working stock once at the end over what all the pages touched. The caller holds
// run_.
void StockSyncService::pullFull(const QString& token)
{
    std::optional<long long> version;
    std::optional<QString> cursor;
    std::unordered_set<QString> cursors;
    Touched touched;
    for (int page = 0;; ++page) {
        if (page >= CloudReply::kMaxPages) CloudReply::malformed(QStringLiteral("too many pages"));
        const Json reply = client_.getStockFull(cursor, token);
        requireReplyObject(reply);
        if (isTrue(reply, "warehouse_unmapped")) return;
        saveSettings(reply);
        saveReflectsSeq(reply, true, touched);
        // The first version sent is kept for the whole pull. If it is 40 on the first page and 43
        // on the last, 40 is stored, so the next delta covers what changed while the pages were
        // being read.
        if (!version) version = CloudReply::version(reply);
        const Json& items = CloudReply::list(reply, "items", QStringLiteral("page"));
        if (items.size() > static_cast<std::size_t>(kPageLimit))
            CloudReply::malformed(QStringLiteral("a page over its limit"));
        const std::optional<QString> nextCursor = CloudReply::nextCursor(reply);
        store_.inUnit(stockUnitTables(), [&](StoreUnit& unit) {
            upsertItems(unit, items, touched);
            // Only the last page writes the version. A first pull that breaks off leaves it at 0,
            // and the next sync starts in full again.
            if (!nextCursor && version)
                unit.setMigrationState(QString::fromLatin1(kVersionKey), QString::number(*version));
        });
        if (!nextCursor) break;
        // Remembers every cursor seen, not just the last, so a circle such as A, B, A is caught on
        // the first return instead of running up to the page limit.
        if (!cursors.insert(*nextCursor).second) CloudReply::malformed(QStringLiteral("a repeated cursor"));
        cursor = nextCursor;
    }
    applyWorkingStock(touched);
}

void StockSyncService::saveSettings(const Json& reply)
{
    // A missing, fractional or non-positive id leaves the stored one alone.
    if (const auto configId = CloudReply::wholeNumber(field(reply, "pos_config_id")); configId && *configId > 0)
        settings_.setBranchPosConfigId(*configId);

    const Json& currency = field(reply, "currency");
    if (currency.is_object()) {
        // The code is the one part that must be there; without it the whole currency is passed
        // over.
        if (const std::optional<QString> code = currencyText(currency, "code")) {
            const std::optional<long long> places = CloudReply::wholeNumber(field(currency, "decimal_places"));
            // Places outside 0 to 6, or missing, fall back to 2: 3 stays 3, 9 becomes 2.
            const qint64 decimals = places && *places >= 0 && *places <= 6 ? *places : 2;
            const Json& position = field(currency, "position");
            const QString where = position == Json("after") ? QStringLiteral("after") : QStringLiteral("before");
            // A currency without a usable symbol is shown by its code.
            settings_.setServerCurrency(*code, currencyText(currency, "symbol").value_or(*code), where, decimals);
            // Comes after the settings are stored, so that the shared formatter takes up the new
            // currency.
            currency_.load();
        }
    }

    const Json& company = field(reply, "company");
    if (company.is_object()) {
        const OdooCompanyProfile profile = OdooCompanyProfile::fromWire(boundedCompany(company));
        // A company object with nothing usable in it must not wipe the details already stored.
        if (profile.hasData()) {
            settings_.setServerCompany(profile);
            settings_.setBusinessName(profile.name);
            const QString address = profile.addressLine();
            // From here on an empty field keeps the setting the till already has.
            if (!address.isEmpty()) settings_.setBusinessAddress(address);
            if (!profile.phone.isEmpty()) settings_.setBusinessPhone(profile.phone);
            if (!profile.email.isEmpty()) settings_.setBusinessEmail(profile.email);
            if (!profile.vat.isEmpty()) settings_.setVatNumber(profile.vat);
            if (!profile.countryCode.isEmpty()) {
                // An unknown country code leaves the country as it is.
                if (const auto country = CountriesData::findByCountryCode(profile.countryCode))
                    settings_.setCountry(*country);
            }
        }
    }
}

void StockSyncService::saveReflectsSeq(const Json& reply, bool apply, Touched& touched)
{
    const std::optional<long long> seq = CloudReply::wholeNumber(field(reply, "reflects_ops_through_seq"));
    if (!seq || !apply) return;
    // Taken once per run and before the write below, or the starting point would be lost. With 10
    // stored and two pages that both say 15, reflectsFrom stays 10 and the run covers operations
    // 11 to 15.
    if (!touched.reflectsFrom) touched.reflectsFrom = storedReflectsSeq();
    store_.setMigrationState(QString::fromLatin1(kReflectsSeqKey), QString::number(*seq));
}

// Writes the figures of each item and its variants into the caller's unit and notes in touched the
// products whose figures differ from the stored ones. An entry without a whole-number id is
// skipped, while a wrongly typed one is malformed and ends the run.
void StockSyncService::upsertItems(StoreUnit& unit, const Json& items, Touched& touched)
{
    StoreTable& figures = unit.table(kTable);
    StoreTable& variants = unit.table("product_variants");
    const QString syncedAt = Time::toUtcIso(Clock::now());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json& item = items[i];
        const QString where = QStringLiteral("items[%1]").arg(i);
        if (!item.is_object()) CloudReply::malformed(where);
        const std::optional<long long> id = CloudReply::wholeNumber(field(item, "id"));
        // Skips the item's variants along with it.
        if (!id) continue;
        const Json& qty = field(item, "qty");
        // A missing quantity is let through and stored as 0; a text is not.
        if (!qty.is_null() && !qty.is_number()) CloudReply::malformed(where + QStringLiteral(".qty"));
        const Json type = CloudReply::text(item, "type", where);
        Json record{{"id", *id},
                    {"product_id", *id},
                    {"qty", qty.is_number() ? qty.get<double>() : 0.0},
                    {"is_storable", CloudReply::flag(item, "is_storable")},
                    {"product_type", type.is_null() ? std::string() : type.get<std::string>()},
                    {"synced_at", syncedAt.toStdString()}};
        // Has to be read before the merge, which would make the old and new figures equal.
        // "synced_at" is left out of the comparison, since it differs on each run and would mark
        // every product as changed.
        const std::optional<Json> before = figures.find(*id);
        const bool changed = !before || field(*before, "qty") != record["qty"] ||
                             field(*before, "is_storable") != record["is_storable"] ||
                             field(*before, "product_type") != record["product_type"];
        // merge reports false when there is no row for this id yet, and only then is one appended.
        if (!figures.merge(*id, record)) figures.append(record);
        if (changed) touched.products.insert(*id);

        const Json& list = CloudReply::list(item, "variants", where);
        for (std::size_t v = 0; v < list.size(); ++v) {
            const Json& variant = list[v];
            const QString variantWhere = where + QStringLiteral(".variants[%1]").arg(v);
            if (!variant.is_object()) CloudReply::malformed(variantWhere);
            const std::optional<long long> variantId = CloudReply::wholeNumber(field(variant, "id"));
            if (!variantId) continue;
            const Json& variantQty = field(variant, "qty");
            if (!variantQty.is_null() && !variantQty.is_number())
                CloudReply::malformed(variantWhere + QStringLiteral(".qty"));
            // Only merged, not appended: the stock reply updates variants the till already has and
            // does not create them.
            variants.merge(*variantId,
                           Json{{"qty_available", variantQty.is_number() ? variantQty.get<double>() : 0.0}});
        }
    }
}

// Recomputes "qty_available" for the products whose server figures changed and for those moved by
// operations the server has newly counted. The second group matters even when a product's server
// figure came back the same.
void StockSyncService::applyWorkingStock(const Touched& touched)
{
    // Declared outside the try, so that the cache refresh at the end still has the products
    // gathered before a failure.
    std::set<long long> products = touched.products;
    try {
        // The sales and refunds the server's figures now hold, that it did not hold before.
        const long long to = storedReflectsSeq();
        if (touched.reflectsFrom && to > *touched.reflectsFrom) {
            // The old sequence was already covered, so the range starts one above it: from 10 to
            // 15 reads 11 to 15.
            for (const Json& op : store_.findRecordsBetween(WorkingStock::kCloudLogTable, "seq",
                                                            Json(*touched.reflectsFrom + 1), Json(to))) {
                if (!WorkingStock::isOrderOperation(field(op, "op_type"))) continue;
                Json payload = field(op, "payload");
                // The log may hold the payload as JSON text or as an object. Text that does not
                // parse yields no order reference and is skipped below.
                if (payload.is_string())
                    payload = JsonText::parseOrDiscarded(QString::fromStdString(payload.get<std::string>()));
                const Json& ref = field(payload, "order_ref");
                if (!ref.is_string() || ref.get<std::string>().empty()) continue;
                // The log names only the order; its stock moves, found by the same reference, tell
                // which products it touched.
                for (const Json& move : store_.findRecords(ProductMoveService::kTable, "reference_name", ref)) {
                    if (const auto id = CloudReply::wholeNumber(field(move, "product_id"))) products.insert(*id);
                }
            }
        }
        // Coming from a set, the ids are unique and ascending, so a product on several orders is
        // worked out once.
        const std::vector<long long> ids(products.begin(), products.end());
        const std::map<long long, double> working = WorkingStock(store_).computeFor(ids);
        if (!working.empty()) {
            store_.inUnit({"products"}, [&](StoreUnit& unit) {
                StoreTable& rows = unit.table("products");
                for (const auto& [id, qty] : working) rows.merge(id, Json{{"qty_available", qty}});
            });
        }
    } catch (const std::exception& e) {
        // Only the derived stock is missing after a failure here; the server's figures were stored
        // in their own units before, and the cache is still refreshed.
        Log::warn(QStringLiteral("Cloud sync: the working stock was not applied: ") + PosError::messageOf(e));
    }
    cache_.refresh(std::vector<long long>(products.begin(), products.end()));
}
