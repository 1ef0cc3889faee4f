/*
 * Brings a cloud catalog into the local store, either whole, page by page, or as the changes since
 * the stored version. sync chooses between the two while holding run_, which keeps pulls from
 * overlapping. Both routes write their rows through applyRows, which also merges customers into
 * the partners, and both end by raising the revision. The version is stored after the rows it
 * covers: at the end of the delta's unit, or in a full pull's last unit. A pull that throws before
 * that point leaves the old version in place, and the next delta asks from there.
 */
#include "core/cloud/catalog_sync_service.h"

#include "core/cloud/cloud_reply.h"
#include "core/cloud/machine_credentials.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/shared_instance.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

using CloudReply::field;

// The digits of a phone number; empty when it has none.
QString phoneDigitsOf(const Json& phone)
{
    if (!phone.is_string()) return {};
    QString digits;
    for (const QChar c : QString::fromStdString(phone.get<std::string>())) {
        // Only the ASCII digits are kept and no prefix is dropped: "+44 20-71" becomes "442071".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

QString nameKeyOf(const Json& name)
{
    // A name that is no string gives the empty key, which the merge treats as nothing to match on.
    return name.is_string() ? QString::fromStdString(name.get<std::string>()).trimmed().toLower() : QString();
}

long long rowIdOf(const Json& row, const QString& where)
{
    const std::optional<long long> id = CloudReply::wholeNumber(field(row, "id"));
    // The dereference below relies on malformed not returning.
    if (!row.is_object() || !id || *id <= 0) CloudReply::malformed(where + QStringLiteral(".id"));
    return *id;
}

}  // namespace

// The merge of cloud customers into the partners. A customer is the partner
// whose odoo_id is its id, else whose external_id is its "odoo:res.partner:"
// id (both through their indexes), else the first partner with the same
// phone digits, else, when neither side has a phone, the first with the same
// name in any case. The phone and name maps are built once per pull, from
// the partners as they stood, and follow the pull's own writes.
class CatalogSyncService::CustomerMerge {
public:
    explicit CustomerMerge(SimpleDatabaseService& store) : store_(store) {}

    // Builds the maps when a batch has customers; before the batch's unit.
    void prepareFor(const Json& customers)
    {
        // built_ is set only once a batch brings customers, so a pull without any never scans the
        // partners table.
        if (built_ || !customers.is_array() || customers.empty()) return;
        built_ = true;
        store_.forEachRecordText(kPartnersTable, [&](std::string_view text) {
            // Parsed with exceptions off, so broken JSON text does not throw out of the scan.
            const Json partner = Json::parse(text, nullptr, false);
            const std::optional<long long> id = CloudReply::wholeNumber(field(partner, "id"));
            if (id) see(*id, field(partner, "phone"), field(partner, "name"));
        });
    }

    void apply(StoreUnit& unit, const Json& customers)
    {
        StoreTable& partners = unit.table(kPartnersTable);
        for (std::size_t i = 0; i < customers.size(); ++i) {
            const Json& customer = customers[i];
            const QString where = QStringLiteral("customers[%1]").arg(i);
            if (!customer.is_object()) CloudReply::malformed(where);
            const std::optional<long long> cloudId = CloudReply::wholeNumber(field(customer, "id"));
            const Json name = field(customer, "name").is_string() ? CloudReply::text(customer, "name", where) : Json();
            // A customer without a positive id or a text name is skipped and the pull goes on,
            // whereas a catalog row without such an id fails it in rowIdOf.
            if (!cloudId || *cloudId <= 0 || name.is_null()) continue;
            const Json phone = CloudReply::text(customer, "phone", where);
            const std::string externalId = kCustomerPrefix + std::to_string(*cloudId);
            // These fields go to a matched partner as well as a new one. Those added to created
            // further down are starting values, which a matched partner is not given.
            Json fields{{"odoo_id", *cloudId},
                        {"external_id", externalId},
                        {"name", name},
                        {"phone", phone},
                        {"email", CloudReply::text(customer, "email", where)},
                        {"tax_id", CloudReply::text(customer, "vat", where)},
                        {"is_customer", 1},
                        {"updated_at", Time::nowLocalIso().toStdString()}};
            const QString digits = phoneDigitsOf(phone);
            std::optional<long long> match = byIndex(partners, *cloudId, externalId);
            // A customer with phone digits is looked up by phone alone, with no second try by
            // name. Since byName_ holds only partners without digits, a customer with digits
            // "5550102" never joins a partner of the same name that has no phone; it becomes a new
            // one.
            if (!match)
                match = first(digits.isEmpty() ? byName_ : byPhone_, digits.isEmpty() ? nameKeyOf(name) : digits);
            // A match whose merge reports false is handled like no match, and the partner is
            // created.
            if (!match || !partners.merge(*match, fields)) {
                const long long id = partners.nextId();
                Json created = fields;
                created["id"] = id;
                created["is_active"] = 1;
                created["is_supplier"] = 0;
                created["is_contractor"] = 0;
                created["report_language"] = "en";
                created["addresses"] = "[]";
                created["created_at"] = fields["updated_at"];
                partners.append(created);
                match = id;
            }
            // The old keys have to go before the new ones are entered. When partner 7 changes from
            // digits "111" to "222", a later customer with "111" must no longer find it, while one
            // with "222" must, even within the same batch.
            forget(*match);
            see(*match, phone, name);
        }
    }

private:
    // Ordered by when the pull first saw the partner (the table's order).
    using Candidates = std::set<std::pair<long long, long long>>;  // (order, id)
    using KeyMap = std::unordered_map<QString, Candidates>;
    // What a partner is filed under at present, kept so that forget can find the entries to erase.
    // At most one of phone and name is filled, as the name counts only without phone digits.
    struct Keys {
        long long order = 0;
        QString phone;
        QString name;
    };

    static std::optional<long long> byIndex(StoreTable& partners, long long cloudId, const std::string& externalId)
    {
        for (const Json& p : partners.where("odoo_id", cloudId)) {
            // The stored odoo_id is compared once more as a whole number, so a row counts only
            // when its own value equals cloudId. Here and in the loop below, a row without a
            // usable id is passed over.
            if (CloudReply::wholeNumber(field(p, "odoo_id")) == cloudId) {
                if (const auto id = CloudReply::wholeNumber(field(p, "id"))) return id;
            }
        }
        for (const Json& p : partners.where("external_id", externalId)) {
            if (const auto id = CloudReply::wholeNumber(field(p, "id"))) return id;
        }
        return std::nullopt;
    }

    static std::optional<long long> first(const KeyMap& map, const QString& key)
    {
        if (key.isEmpty()) return std::nullopt;
        const auto found = map.find(key);
        // forget can leave an empty set behind under a key, so finding the key is not enough.
        if (found == map.end() || found->second.empty()) return std::nullopt;
        // The pairs sort by order first: of (0, 12) and (3, 5), partner 12 wins although its id is
        // higher.
        return found->second.begin()->second;
    }

    void see(long long id, const Json& phone, const Json& name)
    {
        // try_emplace leaves a known partner's entry alone, so it keeps its place in the order
        // when its phone or name changes; only a partner not met before takes the next number.
        auto [it, added] = keys_.try_emplace(id);
        if (added) it->second.order = nextOrder_++;
        Keys& k = it->second;
        k.phone = phoneDigitsOf(phone);
        k.name = k.phone.isEmpty() ? nameKeyOf(name) : QString();
        if (!k.phone.isEmpty()) byPhone_[k.phone].emplace(k.order, id);
        if (!k.name.isEmpty()) byName_[k.name].emplace(k.order, id);
    }

    void forget(long long id)
    {
        const auto it = keys_.find(id);
        // A partner just created has no keys yet. For a known one the keys_ entry itself stays,
        // because it carries the order that see uses again.
        if (it == keys_.end()) return;
        if (!it->second.phone.isEmpty()) byPhone_[it->second.phone].erase({it->second.order, id});
        if (!it->second.name.isEmpty()) byName_[it->second.name].erase({it->second.order, id});
    }

    SimpleDatabaseService& store_;
    bool built_ = false;
    std::unordered_map<long long, Keys> keys_;
    KeyMap byPhone_;
    KeyMap byName_;
    // Counts on from the table scan through the partners created during the pull, which therefore
    // rank behind the earlier ones.
    long long nextOrder_ = 0;
};

const std::vector<std::string>& CatalogSyncService::kinds()
{
    // The position in this list is also the index into KeptIds, so applyRows and the pruning in
    // pullFull must both go by it.
    static const std::vector<std::string> kinds{"products",        "product_variants", "pricelists",    "taxes",
                                                "payment_methods", "service_men",      "pos_categories"};
    return kinds;
}

const std::vector<std::string>& CatalogSyncService::prunedKinds()
{
    // service_men is not among them: a full pull that no longer brings one leaves the stored row
    // in place.
    static const std::vector<std::string> kinds{"products", "product_variants", "pricelists",
                                                "taxes",    "payment_methods",  "pos_categories"};
    return kinds;
}

std::vector<std::string> CatalogSyncService::unitTables()
{
    std::vector<std::string> tables = kinds();
    // Customers are merged in the same unit as the catalog rows, so the partners table has to be
    // part of it.
    tables.emplace_back(kPartnersTable);
    return tables;
}

CatalogSyncService& CatalogSyncService::instance() { return SharedInstance<CatalogSyncService>::get(); }

CatalogSyncService::CatalogSyncService(SimpleDatabaseService& store, MachineCredentials& credentials)
    : store_(store),
      credentials_(credentials)
{}

void CatalogSyncService::setSource(Source source) { source_ = std::move(source); }

int CatalogSyncService::revision() const { return revision_.load(); }

void CatalogSyncService::raiseRevision()
{
    // The signal carries the number this very call produced; reading revision_ again could give
    // that of a concurrent raise.
    const int revision = ++revision_;
    Q_EMIT revisionChanged(revision);
}

std::optional<CatalogSyncService::Source> CatalogSyncService::sourceAndToken(QString& token)
{
    // Without both source functions and a stored token there is nothing to pull with; the callers
    // then return quietly, with no revision raised. The token is written only on success.
    if (!source_.full || !source_.delta) return std::nullopt;
    const std::optional<QString> stored = credentials_.readToken();
    if (!stored) return std::nullopt;
    token = *stored;
    return source_;
}

long long CatalogSyncService::currentVersion()
{
    bool ok = false;
    // A version that is missing or not a number gives 0, and the delta is then asked from 0.
    const long long version =
        store_.migrationState(QString::fromLatin1(kVersionKey)).value_or(QString()).toLongLong(&ok);
    return ok ? version : 0;
}

void CatalogSyncService::syncFullNow()
{
    // Held for the whole pull, including the calls to the source, so another thread's pull waits
    // until this one ends.
    std::lock_guard lock(run_);
    QString token;
    const auto source = sourceAndToken(token);
    if (!source) return;
    pullFull(*source, token);
}

void CatalogSyncService::sync()
{
    std::lock_guard lock(run_);
    QString token;
    const auto source = sourceAndToken(token);
    if (!source) return;
    if (store_.migrationState(QString::fromLatin1(kResyncKey)) == QStringLiteral("1")) {
        pullFull(*source, token);
        // Cleared only after the full pull has returned; if it throws, the flag stays "1" and the
        // next sync tries the full pull again.
        store_.setMigrationState(QString::fromLatin1(kResyncKey), QStringLiteral("0"));
        return;
    }
    // pullFull stores kCaps in its last unit, so a different value of the constant forces one full
    // pull, after which deltas resume.
    if (store_.migrationState(QString::fromLatin1(kCapsKey)) != QLatin1String(kCaps)) {
        pullFull(*source, token);
        return;
    }
    const Json reply = source->delta(token, currentVersion());
    if (!reply.is_object() && !reply.is_null()) CloudReply::malformed(QStringLiteral("the delta"));
    // Only a JSON true counts; 1 or "true" does not ask for the full pull.
    if (field(reply, "full_resync_required") == Json(true)) {
        pullFull(*source, token);
        return;
    }
    const Json* changes = CloudReply::object(reply, "changes", QStringLiteral("delta"));
    const Json* deletes = CloudReply::object(reply, "deletes", QStringLiteral("delta"));
    const std::optional<long long> version = CloudReply::version(reply);
    CustomerMerge customers(store_);
    // Done ahead of inUnit, because the scan reads the partners through the store and not through
    // the unit.
    if (changes) customers.prepareFor(field(*changes, "customers"));
    store_.inUnit(unitTables(), [&](StoreUnit& unit) {
        if (changes) applyRows(unit, *changes, QStringLiteral("changes"), nullptr, customers);
        // Deletes come after changes, so a row named in both ends up removed.
        if (deletes) applyDeletes(unit, *deletes);
        if (version) unit.setMigrationState(QString::fromLatin1(kVersionKey), QString::number(*version));
    });
    raiseRevision();
}

void CatalogSyncService::pullFull(const Source& source, const QString& token)
{
    KeptIds kept(kinds().size());
    std::optional<long long> version;
    std::optional<QString> cursor;
    std::unordered_set<QString> cursors;
    CustomerMerge customers(store_);
    for (int page = 0;; ++page) {
        // Ends a pull whose source keeps handing out new cursors.
        if (page >= CloudReply::kMaxPages) CloudReply::malformed(QStringLiteral("too many pages"));
        const Json reply = source.full(cursor, token);
        if (!reply.is_object() && !reply.is_null()) CloudReply::malformed(QStringLiteral("a page"));
        // The first version met is the one kept. If page 1 says 40 and page 3 says 42, 40 is
        // stored, and the next delta asks from 40, so what changed while the pages were being read
        // is not passed by.
        if (!version) version = CloudReply::version(reply);
        const Json* items = CloudReply::object(reply, "items", QStringLiteral("page"));
        const std::optional<QString> next = CloudReply::nextCursor(reply);
        if (items) {
            std::size_t rows = 0;
            for (const auto& [key, value] : items->items()) {
                (void)key;
                // Every array in the page counts towards one total, including customers and keys
                // that applyRows does not read.
                if (value.is_array()) rows += value.size();
            }
            if (rows > static_cast<std::size_t>(kPageLimit))
                CloudReply::malformed(QStringLiteral("a page over its limit"));
            customers.prepareFor(field(*items, "customers"));
            // Each page has a unit of its own, so rows are written as the pages come in and not
            // held back until the last one.
            store_.inUnit(unitTables(),
                          [&](StoreUnit& unit) { applyRows(unit, *items, QStringLiteral("items"), &kept, customers); });
        }
        if (!next) break;
        // A cursor seen before would lead round in a circle: after A, B, A the pull stops at the
        // second A without waiting for the page limit.
        if (!cursors.insert(*next).second) CloudReply::malformed(QStringLiteral("a repeated cursor"));
        cursor = next;
    }
    // Pruning has to wait for the last page, as the kept ids are complete only then. An error on
    // any page leaves before this point, so a partial pull removes nothing.
    store_.inUnit(prunedKinds(), [&](StoreUnit& unit) {
        for (std::size_t k = 0; k < kinds().size(); ++k) {
            const std::string& kind = kinds()[k];
            // A kind that brought no rows at all is not pruned: an empty list of taxes keeps the
            // stored taxes instead of wiping them.
            if (kept[k].empty() || std::find(prunedKinds().begin(), prunedKinds().end(), kind) == prunedKinds().end())
                continue;
            const std::size_t removed = unit.table(kind).removeUnkept("odoo_id", kept[k]);
            if (removed > 0) {
                Log::info(
                    QStringLiteral("🧹 catalog prune: removed %1 stale row(s) from %2 (no longer present in the "
                                   "tenant's Odoo)")
                        .arg(removed)
                        .arg(QString::fromStdString(kind)));
            }
        }
        if (version) unit.setMigrationState(QString::fromLatin1(kVersionKey), QString::number(*version));
        unit.setMigrationState(QString::fromLatin1(kCapsKey), QString::fromLatin1(kCaps));
    });
    raiseRevision();
}

void CatalogSyncService::applyRows(StoreUnit& unit, const Json& rows, const QString& where, KeptIds* kept,
                                   CustomerMerge& customers)
{
    for (std::size_t k = 0; k < kinds().size(); ++k) {
        const std::string& kind = kinds()[k];
        const QString kindWhere = where + QLatin1Char('.') + QString::fromStdString(kind);
        const Json& list = CloudReply::list(rows, kind.c_str(), where);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The position makes an error text exact, such as "items.taxes[2]" for the third tax
            // of a page.
            const long long id = upsertRow(unit, kind, list[i], kindWhere + QStringLiteral("[%1]").arg(i));
            // kept is null for a delta, which shows only what changed and so cannot tell which
            // rows are gone.
            if (kept) (*kept)[k].push_back(id);
        }
    }
    // Customers come last, after the catalog rows, and leave no kept ids, so pruning does not
    // touch partners.
    customers.apply(unit, CloudReply::list(rows, "customers", where));
}

long long CatalogSyncService::upsertRow(StoreUnit& unit, const std::string& kind, const Json& row, const QString& where)
{
    // Mapped before the table is touched, so a malformed row fails ahead of its own write.
    const Json record = mapRow(kind, row, where);
    const long long id = record["id"].get<long long>();
    StoreTable& table = unit.table(kind);
    // Merging first lets an id that comes twice update its row; only an unknown id is appended.
    if (!table.merge(id, record)) table.append(record);
    return id;
}

Json CatalogSyncService::mapRow(const std::string& kind, const Json& row, const QString& where)
{
    using namespace CloudReply;
    const long long id = rowIdOf(row, where);
    // The cloud id serves as the local id too, which is why upsertRow can merge by it directly.
    Json r{{"id", id}, {"odoo_id", id}, {"external_id", text(row, "external_id", where)}};
    if (kind == "products") {
        r["name"] = text(row, "name", where);
        r["list_price"] = plainValue(row, "list_price", where);
        r["categ_id"] = referenceId(row, "categ_id", where);
        r["categ_name"] = referenceName(row, "categ_id", where);
        r["uom_id"] = referenceId(row, "uom_id", where);
        r["uom_name"] = referenceName(row, "uom_id", where);
        r["available_in_pos"] = flag(row, "available_in_pos");
        const Json& image = field(row, "image_256");
        // An image that fails the base64 check is stored as null; it does not fail the row.
        r["image_256"] = image.is_string() && isBase64Image(image.get<std::string>()) ? image : Json();
        r["pos_categ_ids"] = idList(row, "pos_categ_ids", where);
        r["tax_odoo_ids"] = idList(row, "taxes_id", where);
    } else if (kind == "product_variants") {
        r["name"] = text(row, "display_name", where);
        r["product_tmpl_id"] = referenceId(row, "product_tmpl_id", where);
        r["default_code"] = text(row, "default_code", where);
        r["barcode"] = text(row, "barcode", where);
        r["list_price"] = plainValue(row, "lst_price", where);
        r["active"] = activeFlag(row, "active");
    } else if (kind == "pricelists") {
        r["name"] = text(row, "name", where);
        r["currency_id"] = referenceId(row, "currency_id", where);
        r["currency_name"] = referenceName(row, "currency_id", where);
    } else if (kind == "taxes") {
        r["name"] = text(row, "name", where);
        r["amount"] = plainValue(row, "amount", where);
        r["amount_type"] = text(row, "amount_type", where);
        r["type_tax_use"] = text(row, "type_tax_use", where);
        r["price_include"] = flag(row, "price_include");
    } else if (kind == "payment_methods") {
        const bool payLater = flag(row, "pay_later");
        r["name"] = text(row, "name", where);
        // pay_later is tested first: a method with both flags is a "customer_account", one with
        // only is_cash_count is "cash", and one with neither is "card".
        r["type"] = payLater ? "customer_account" : flag(row, "is_cash_count") ? "cash" : "card";
        // The two flags the payment method record reads take the form it
        // stores them in: 1 or 0.
        r["is_active"] = activeFlag(row, "active") ? 1 : 0;
        r["requires_customer"] = payLater ? 1 : 0;
        r["config_ids"] = idList(row, "config_ids", where);
        r["split_transactions"] = flag(row, "split_transactions");
    } else if (kind == "service_men") {
        r["name"] = text(row, "name", where);
        r["phone"] = text(row, "phone", where);
    } else if (kind == "pos_categories") {
        r["name"] = text(row, "name", where);
        r["parent_id"] = referenceId(row, "parent_id", where);
        const Json& sequence = field(row, "sequence");
        if (sequence.is_null()) {
            r["sequence"] = 10;
        } else {
            // A fractional sequence is cut towards zero, 4.7 to 4; text or another kind of value
            // fails the pull, while a missing one took 10 above.
            const std::optional<long long> n =
                sequence.is_number() && std::isfinite(sequence.get<double>())
                    ? std::optional<long long>(static_cast<long long>(sequence.get<double>()))
                    : std::nullopt;
            if (!n) malformed(where + QStringLiteral(".sequence"));
            // An integer is read directly, since a double cannot hold every whole number beyond
            // 2^53 exactly.
            r["sequence"] = sequence.is_number_integer() ? sequence.get<long long>() : *n;
        }
    }
    return r;
}

void CatalogSyncService::applyDeletes(StoreUnit& unit, const Json& deletes)
{
    // Only the catalog kinds are walked, so a delta's deletes never remove a partner.
    for (const std::string& kind : kinds()) {
        const QString where = QStringLiteral("deletes.") + QString::fromStdString(kind);
        const Json& list = CloudReply::list(deletes, kind.c_str(), QStringLiteral("deletes"));
        StoreTable& table = unit.table(kind);
        for (const Json& element : list) {
            std::string externalId;
            if (element.is_string() &&
                static_cast<qsizetype>(element.get_ref<const std::string&>().size()) <= CloudReply::kMaxText) {
                externalId = element.get<std::string>();
            } else if (const auto n = CloudReply::wholeNumber(element)) {
                // An id may come as a number or as text: 42 and "42" both look for the external_id
                // "42". Overlong text and other values fail the pull.
                externalId = std::to_string(*n);
            } else {
                CloudReply::malformed(where);
            }
            // An external id that matches no stored row is no error; there is simply nothing to
            // remove.
            for (const Json& stored : table.where("external_id", externalId)) {
                if (const auto id = CloudReply::wholeNumber(field(stored, "id"))) table.remove(*id);
            }
        }
    }
}
