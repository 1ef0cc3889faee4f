/*
 * Pulls the branch's stock figures from the cloud, whole or as a delta since the stored version,
 * and writes them to the local store. Each pull checks its reply, stages the items, applies them
 * through apply, then saves the settings that came along and recomputes the working stock of the
 * products touched. The run_ lock keeps pulls apart, because they share one staging name and one
 * set of stored keys. A note under kApplyKey marks an apply under way; the next pull finishes it
 * through finishPending before it asks the server anything.
 */
#include "core/cloud_sync/stock_sync_service.h"

#include "core/cloud_seams/cloud_reply.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_seams/stock_cache.h"
#include "core/cloud_sync/pos_cloud_client.h"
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

#include <unordered_set>

namespace {

using CloudReply::field;

constexpr const char* kStockStaging = "stock";
constexpr const char* kItemKind = "item";

// The tables the row callback in apply writes to. The products table is not among them:
// applyWorkingStock writes it later in a unit of its own.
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
    const QString text = CloudReply::shownText(QString::fromStdString(value.get<std::string>())).trimmed();
    if (text.isEmpty() || text.size() > 16) return std::nullopt;
    return text;
}

// The company object with every text cut to its cap, as it is shown.
Json boundedCompany(const Json& company)
{
    // Only texts and booleans are carried over; numbers, nulls and nested values are dropped
    // before the profile is read.
    Json out = Json::object();
    for (const auto& [key, value] : company.items()) {
        if (value.is_string()) {
            out[key] = CloudReply::shownText(QString::fromStdString(value.get<std::string>()))
                           .left(StockSyncService::kMaxCompanyText)
                           .toStdString();
        } else if (value.is_boolean()) {
            out[key] = value;
        }
    }
    return out;
}

// Only a JSON true counts: the number 1 or the text "true" does not set the flag.
bool isTrue(const Json& reply, const char* key) { return field(reply, key) == Json(true); }

void requireReplyObject(const Json& reply)
{
    if (!reply.is_object() && !reply.is_null()) CloudReply::malformed(QStringLiteral("the stock reply"));
}

// A quantity: none when missing; a value other than a number is malformed.
Json quantityOf(const Json& row, const QString& where)
{
    // A missing quantity is staged as 0, so it overwrites the stored figure with 0 and does not
    // keep the old one.
    const Json& qty = field(row, "qty");
    if (qty.is_null()) return 0.0;
    const std::optional<double> value = CloudReply::realNumber(qty);
    if (!value) CloudReply::malformed(where + QStringLiteral(".qty"));
    return *value;
}

// The note that lets an interrupted apply be finished. With version 57, no reflected sequence
// number and 120 staged rows it holds version 57, reflects null and rows 120; finishPending reads
// these same three keys back.
QString pendingText(const std::optional<long long>& version, const std::optional<long long>& reflects, std::size_t rows)
{
    return QString::fromStdString(Json{
        {"version", version ? Json(*version) : Json()},
        {"reflects", reflects ? Json(*reflects) : Json()},
        {"rows", rows}}.dump());
}

}  // namespace

// What one reply says about the till besides its stock. A field that is none means the reply did
// not give it in a usable form, and saveSettings then leaves the stored value alone.
struct StockSyncService::Settings {
    std::optional<long long> posConfigId;
    struct Currency {
        QString code;
        QString symbol;
        QString position;
        qint64 decimals = 2;
    };
    std::optional<Currency> currency;
    std::optional<OdooCompanyProfile> company;
    std::optional<long long> reflectsSeq;

    // Takes the settings a later reply sends in place of what this holds.
    void takeFrom(Settings&& later)
    {
        // reflectsSeq is left out on purpose of the merge: pullFull carries it in Pending, since
        // it has to be stored together with the figures and not with the settings.
        if (later.posConfigId) posConfigId = later.posConfigId;
        if (later.currency) currency = std::move(later.currency);
        if (later.company) company = std::move(later.company);
    }
};

StockSyncService::StockSyncService(SimpleDatabaseService& store, MachineCredentials& credentials,
                                   const PosCloudClient& client, SettingsService& settings, CurrencyFormat& currency,
                                   StockCache& cache, CloudReply::PullLimits limits)
    : store_(store),
      credentials_(credentials),
      client_(client),
      settings_(settings),
      currency_(currency),
      cache_(cache),
      limits_(limits)
{}

// Gives 0 when the stored text is missing, empty, not a number or not above 0. sync takes 0 as "no
// version to start from" and pulls in full; finishPending relies on this when it stores an empty
// text.
long long StockSyncService::currentVersion()
{
    bool ok = false;
    const long long version =
        store_.migrationState(QString::fromLatin1(kVersionKey)).value_or(QString()).toLongLong(&ok);
    return ok && version > 0 ? version : 0;
}

long long StockSyncService::storedReflectsSeq()
{
    bool ok = false;
    const long long seq =
        store_.migrationState(QString::fromLatin1(kReflectsSeqKey)).value_or(QString()).toLongLong(&ok);
    return ok ? seq : 0;
}

void StockSyncService::syncFullNow()
{
    std::lock_guard lock(run_);
    const std::optional<QString> token = credentials_.readToken();
    if (!token) return;
    // An unfinished apply comes first, because the new pull stages its rows under the same name.
    finishPending();
    pullFull(*token, {});
}

void StockSyncService::sync()
{
    std::lock_guard lock(run_);
    const std::optional<QString> token = credentials_.readToken();
    if (!token) return;
    finishPending();
    // Read only after finishPending, which may have moved the version forward or cleared it; a
    // cleared one makes this very call a full pull.
    const long long version = currentVersion();
    if (version == 0) {
        pullFull(*token, {});
        return;
    }
    const Json reply = client_.getStockDelta(*token, version);
    requireReplyObject(reply);
    // Returns before anything is staged or saved, so the figures, the settings and the version
    // stay as they were and the next sync asks from the same version.
    if (isTrue(reply, "warehouse_unmapped")) return;
    const Json& items = CloudReply::list(reply, "items", QStringLiteral("delta"));
    Pending pending;
    pending.version = CloudReply::version(reply);
    const Settings settings = settingsOf(reply);
    // The reflected sequence number counts only with the items it came with.
    if (!items.empty()) pending.reflectsSeq = settings.reflectsSeq;
    if (isTrue(reply, "full_resync_required")) {
        // What the delta carries is kept only once the full pull is checked and applied.
        pullFull(*token, settings, pending.reflectsSeq);
        return;
    }
    if (items.size() > limits_.rows) CloudReply::tooLarge(QStringLiteral("branch stock delta"), limits_.rows, "rows");
    // Every item is checked and turned into a row before the first one is staged, so a malformed
    // item fails the pull with the stored figures untouched.
    std::vector<CloudPullStaging::Row> staged;
    stageItems(items, staged);
    CloudPullStaging staging(store_, kStockStaging);
    staging.add(std::move(staged));
    Touched touched;
    apply(staging, pending, touched);
    saveSettings(settings);
    // Has to follow apply: it reads the reflected sequence number that apply has just stored and
    // compares it with the earlier one kept in touched.
    applyWorkingStock(touched);
}

// Reads page after page into the staging and applies only once the last page has passed its
// checks, so a failure on any page leaves the stored figures as they were. The settings and
// reflectsSeq passed in come from a delta that asked for a full pull; what the pages send takes
// their place.
void StockSyncService::pullFull(const QString& token, Settings settings, std::optional<long long> reflectsSeq)
{
    Pending pending;
    pending.reflectsSeq = reflectsSeq;
    std::optional<QString> cursor;
    std::unordered_set<QString> cursors;
    std::size_t rows = 0;
    CloudPullStaging staging(store_, kStockStaging);
    for (int page = 0;; ++page) {
        // With a limit of 3, pages 0 to 2 are asked for and the fourth request is not made.
        if (page >= limits_.pages)
            CloudReply::tooLarge(QStringLiteral("branch stock"), static_cast<std::size_t>(limits_.pages), "pages");
        const Json reply = client_.getStockFull(cursor, token);
        requireReplyObject(reply);
        if (isTrue(reply, "warehouse_unmapped")) return;
        // Every page carries the settings and its reflected sequence number; the last one sent holds.
        Settings pageSettings = settingsOf(reply);
        if (pageSettings.reflectsSeq) pending.reflectsSeq = pageSettings.reflectsSeq;
        settings.takeFrom(std::move(pageSettings));
        // The version of the first page holds for the whole pull. A change the server makes while
        // later pages are being read may touch an item already fetched; keeping the earlier
        // version leaves that change to the next delta.
        if (page == 0) pending.version = CloudReply::version(reply);
        const Json& items = CloudReply::list(reply, "items", QStringLiteral("page"));
        if (items.size() > static_cast<std::size_t>(kPageLimit))
            CloudReply::malformed(QStringLiteral("a page over its limit"));
        rows += items.size();
        // Counts over all pages so far, and before this page is staged, so the staging does not
        // grow past the limit.
        if (rows > limits_.rows) CloudReply::tooLarge(QStringLiteral("branch stock"), limits_.rows, "rows");
        const std::optional<QString> nextCursor = CloudReply::nextCursor(reply);
        std::vector<CloudPullStaging::Row> staged;
        stageItems(items, staged);
        staging.add(std::move(staged));
        if (!nextCursor) break;
        // A server that sends cursors A, B and then A again would keep the loop going over the
        // same pages; the second A fails the insert and ends the pull as malformed.
        if (!cursors.insert(*nextCursor).second) CloudReply::malformed(QStringLiteral("a repeated cursor"));
        cursor = nextCursor;
    }
    Touched touched;
    apply(staging, pending, touched);
    saveSettings(settings);
    applyWorkingStock(touched);
}

// Reads the settings leniently, unlike the items: a value of the wrong kind is left out or
// replaced by a default and does not fail the pull for that reason.
StockSyncService::Settings StockSyncService::settingsOf(const Json& reply)
{
    Settings s;
    if (const auto configId = CloudReply::wholeNumber(field(reply, "pos_config_id")); configId && *configId > 0)
        s.posConfigId = configId;
    const Json& currency = field(reply, "currency");
    if (currency.is_object()) {
        if (const std::optional<QString> code = currencyText(currency, "code")) {
            // Decimal places count from 0 to 6, so 3 is kept while 7 or a missing value becomes 2.
            // A missing symbol falls back to the code, and any position other than "after" becomes
            // "before".
            const std::optional<long long> places = CloudReply::wholeNumber(field(currency, "decimal_places"));
            const Json& position = field(currency, "position");
            s.currency =
                Settings::Currency{*code, currencyText(currency, "symbol").value_or(*code),
                                   position == Json("after") ? QStringLiteral("after") : QStringLiteral("before"),
                                   places && *places >= 0 && *places <= 6 ? *places : 2};
        }
    }
    const Json& company = field(reply, "company");
    if (company.is_object()) {
        const OdooCompanyProfile profile = OdooCompanyProfile::fromWire(boundedCompany(company));
        // A profile without data is not taken, so an empty company object does not replace the
        // stored one.
        if (profile.hasData()) s.company = profile;
    }
    s.reflectsSeq = CloudReply::wholeNumber(field(reply, "reflects_ops_through_seq"));
    return s;
}

void StockSyncService::saveSettings(const Settings& s)
{
    if (s.posConfigId) settings_.setBranchPosConfigId(*s.posConfigId);
    if (s.currency) {
        settings_.setServerCurrency(s.currency->code, s.currency->symbol, s.currency->position, s.currency->decimals);
        // The formatter loads after the setting is written, so it picks up the new currency.
        currency_.load();
    }
    if (s.company) {
        const OdooCompanyProfile& profile = *s.company;
        settings_.setServerCompany(profile);
        settings_.setBusinessName(profile.name);
        const QString address = profile.addressLine();
        // A blank address, like a blank phone, e-mail, VAT number or country code below, keeps
        // what the till already has.
        if (!address.isEmpty()) settings_.setBusinessAddress(address);
        if (!profile.phone.isEmpty()) settings_.setBusinessPhone(profile.phone);
        if (!profile.email.isEmpty()) settings_.setBusinessEmail(profile.email);
        if (!profile.vat.isEmpty()) settings_.setVatNumber(profile.vat);
        if (!profile.countryCode.isEmpty()) {
            if (const auto country = CountriesData::findByCountryCode(profile.countryCode))
                settings_.setCountry(*country);
        }
    }
}

// Checks the items and adds one text row for each that has an id. Numbers are checked before ids
// are weighed, so a bad quantity fails the pull even in an item that would be skipped. For item 12
// with quantity 5 and two variants, one with id 31 and one without an id, the row holds item 12
// and variant 31 only.
void StockSyncService::stageItems(const Json& items, std::vector<CloudPullStaging::Row>& staged)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json& item = items[i];
        const QString where = QStringLiteral("items[%1]").arg(i);
        if (!item.is_object()) CloudReply::malformed(where);
        const std::optional<long long> id =
            CloudReply::optionalRecordId(field(item, "id"), where + QStringLiteral(".id"));
        const Json qty = quantityOf(item, where);
        const Json type = CloudReply::text(item, "type", where);
        const Json& list = CloudReply::list(item, "variants", where);
        Json variants = Json::array();
        for (std::size_t v = 0; v < list.size(); ++v) {
            const Json& variant = list[v];
            const QString variantWhere = where + QStringLiteral(".variants[%1]").arg(v);
            if (!variant.is_object()) CloudReply::malformed(variantWhere);
            const std::optional<long long> variantId =
                CloudReply::optionalRecordId(field(variant, "id"), variantWhere + QStringLiteral(".id"));
            const Json variantQty = quantityOf(variant, variantWhere);
            if (variantId) variants.push_back(Json{{"id", *variantId}, {"qty", variantQty}});
        }
        // An item without an id names nothing to write.
        if (!id) continue;
        // The keys written here are the ones the row callback in apply reads with at(), which
        // throws on a missing key; the two have to change together.
        staged.push_back({kItemKind, Json{{"id", *id},
                                          {"qty", qty},
                                          {"is_storable", CloudReply::flag(item, "is_storable")},
                                          {"product_type", type.is_null() ? std::string() : type.get<std::string>()},
                                          {"variants", std::move(variants)}}
                                         .dump()});
    }
}

// Finishes an apply that a previous run began and did not complete. An absent or empty note means
// there is nothing to finish. The rows come from the staging and the version and sequence number
// from the note, so the server is not asked.
void StockSyncService::finishPending()
{
    const std::optional<QString> text = store_.migrationState(QString::fromLatin1(kApplyKey));
    if (!text || text->isEmpty()) return;
    const Json stored = JsonText::parseOrDiscarded(*text);
    std::unique_ptr<CloudPullStaging> staging;
    try {
        staging = CloudPullStaging::reopen(store_, kStockStaging);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: the staged branch stock does not read: ") + PosError::messageOf(e));
    }
    const Json& rows = field(stored, "rows");
    // The count guards against a partial staging: a note of 300 rows with 299 staged is not
    // applied, since the version would then claim an item that was never written.
    if (!staging || !rows.is_number_unsigned() || staging->size() != rows.get<std::size_t>()) {
        // Without its items the run cannot be finished: a full pull puts the figures right.
        Log::warn(
            QStringLiteral("Cloud sync: an interrupted stock pull has lost its staged items; the next pull is "
                           "full"));
        // The version is cleared before the note. If the run stops between the two, the note is
        // still there and the next run comes back here; the other way round, the old version would
        // stand over half-applied figures.
        store_.setMigrationState(QString::fromLatin1(kVersionKey), QString());
        store_.setMigrationState(QString::fromLatin1(kApplyKey), QString());
        if (staging) staging->discard();
        return;
    }
    Log::info(QStringLiteral("Cloud sync: finishing the stock pull that an interrupted run left half applied"));
    Pending pending;
    pending.version = CloudReply::wholeNumber(field(stored, "version"));
    pending.reflectsSeq = CloudReply::wholeNumber(field(stored, "reflects"));
    Touched touched;
    // The last argument marks the run as resumed, which makes apply count every row as changed.
    apply(*staging, pending, touched, true);
    applyWorkingStock(touched);
}

// Writes the staged rows and records in touched which products need their working stock
// recomputed. The version and the reflected sequence number are written by the last callback, not
// by the row callback.
void StockSyncService::apply(CloudPullStaging& staging, Pending pending, Touched& touched, bool resumed)
{
    pending.rows = staging.size();
    // Has to be read before the apply replaces it: it is the lower end of the range of operations
    // applyWorkingStock looks through.
    if (pending.reflectsSeq) touched.reflectsFrom = storedReflectsSeq();
    const QString syncedAt = Time::toUtcIso(Clock::now());
    // The products a unit changed; kept only once it commits.
    std::set<long long> changed;
    staging.apply(
        stockUnitTables(), QString::fromLatin1(kApplyKey),
        pendingText(pending.version, pending.reflectsSeq, pending.rows),
        [&](StoreUnit& unit, const CloudPullStaging::Row& row) {
            const Json item = JsonText::parseLimited(row.text);
            StoreTable& figures = unit.table(kTable);
            const long long id = item.at("id").get<long long>();
            Json record{{"id", id},
                        {"product_id", id},
                        {"qty", item.at("qty")},
                        {"is_storable", item.at("is_storable")},
                        {"product_type", item.at("product_type")},
                        {"synced_at", syncedAt.toStdString()}};
            const std::optional<Json> before = figures.find(id);
            // synced_at is not compared, since it differs on every pull and would make every
            // product count as changed.
            const bool differs = !before || field(*before, "qty") != record["qty"] ||
                                 field(*before, "is_storable") != record["is_storable"] ||
                                 field(*before, "product_type") != record["product_type"];
            if (!figures.merge(id, record)) figures.append(record);
            // On a resumed run a row may already be written: a quantity of 5 meets a stored 5 and
            // shows no difference, though the interrupted run never got to its working stock. So
            // every row counts.
            if (differs || resumed) changed.insert(id);
            StoreTable& variants = unit.table("product_variants");
            // Merge without append: a variant the till does not have gets no row from the stock
            // pull.
            for (const Json& variant : item.at("variants"))
                variants.merge(variant.at("id").get<long long>(), Json{{"qty_available", variant.at("qty")}});
        },
        [](StoreUnit&) {},
        [&](StoreUnit& unit) {
            // A reply without a sequence number or version leaves the stored one as it is.
            if (pending.reflectsSeq)
                unit.setMigrationState(QString::fromLatin1(kReflectsSeqKey), QString::number(*pending.reflectsSeq));
            if (pending.version)
                unit.setMigrationState(QString::fromLatin1(kVersionKey), QString::number(*pending.version));
        });
    touched.products.insert(changed.begin(), changed.end());
}

// Recomputes the quantity shown for the products whose server figure changed and for those whose
// sales or refunds that figure newly includes. The second group matters even when the figure
// itself is the same, because operations now held by the server change what the till has to add on
// its side. A failure is logged and not passed on, since the server's figures are already stored.
void StockSyncService::applyWorkingStock(const Touched& touched)
{
    std::set<long long> products = touched.products;
    try {
        // The sales and refunds the server's figures now hold, that it did not hold before.
        const long long to = storedReflectsSeq();
        // With 40 stored before and 43 now, operations 41 to 43 are looked up. Without a new
        // number, or with one that is not higher, only the changed products remain.
        if (touched.reflectsFrom && to > *touched.reflectsFrom) {
            for (const Json& op : store_.findRecordsBetween(WorkingStock::kCloudLogTable, "seq",
                                                            Json(*touched.reflectsFrom + 1), Json(to))) {
                if (!WorkingStock::isOrderOperation(field(op, "op_type"))) continue;
                // The payload may be stored as an object or as JSON text; both end up as an object
                // before order_ref is read.
                Json payload = field(op, "payload");
                if (payload.is_string())
                    payload = JsonText::parseOrDiscarded(QString::fromStdString(payload.get<std::string>()));
                const Json& ref = field(payload, "order_ref");
                if (!ref.is_string() || ref.get<std::string>().empty()) continue;
                // The operation is tied to its products through the moves that carry its order
                // reference as their reference_name.
                for (const Json& move : store_.findRecords(ProductMoveService::kTable, "reference_name", ref)) {
                    if (const auto id = CloudReply::wholeNumber(field(move, "product_id"))) products.insert(*id);
                }
            }
        }
        const std::vector<long long> ids(products.begin(), products.end());
        const std::map<long long, double> working = WorkingStock(store_).computeFor(ids);
        if (!working.empty()) {
            store_.inUnit({"products"}, [&](StoreUnit& unit) {
                StoreTable& rows = unit.table("products");
                // Merge only: a product missing from the local list is not created here.
                for (const auto& [id, qty] : working) rows.merge(id, Json{{"qty_available", qty}});
            });
        }
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Cloud sync: the working stock was not applied: ") + PosError::messageOf(e));
    }
    // Stands outside the try, so the cache is refreshed for the products gathered so far even when
    // the recomputation failed.
    cache_.refresh(std::vector<long long>(products.begin(), products.end()));
}
