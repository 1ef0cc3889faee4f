/*
 * Pulls the catalogue from the cloud source, stages each checked record as JSON text, and writes
 * the staged rows into the local tables. sync and syncFullNow take run_, finish an apply left over
 * from an earlier run, then go through pullDelta or pullFull to apply. The two locks are taken in
 * the order run_, then apply_, and apply_ is not held while the source is called. Pending carries
 * what the apply step needs beyond the rows, and its text form under kApplyKey lets finishPending
 * take up a run that stopped. Versions and flags are written by finish, through the store unit it
 * is given.
 */
#include "core/cloud_sync/catalog_sync_service.h"

#include "core/catalog/catalog_tables.h"
#include "core/cloud_seams/catalog_pull_feed.h"
#include "core/cloud_seams/cloud_reply.h"
#include "core/cloud_seams/machine_credentials.h"
#include "core/cloud_sync/cloud_customer_link.h"
#include "core/cloud_sync/local_record_move.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/record_ids.h"
#include "core/data/simple_database_service.h"
#include "core/data/store_unit.h"
#include "core/partners/partner_store.h"
#include "core/payments/payment_method_service.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

using CloudReply::field;

// The digits of a phone number; empty when it has none.
QString phoneDigitsOf(const Json& phone)
{
    // Only ASCII digits are kept, so "+34 600-11" gives "3460011". A country prefix counts as
    // digits like the others: "600 11" gives "60011" and does not match it.
    if (!phone.is_string()) return {};
    QString digits;
    for (const QChar c : QString::fromStdString(phone.get<std::string>())) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

// The key for matching by name: " Ana " and "ANA" both give "ana". A value that is not a string
// gives an empty key, which see does not file and first does not look up.
QString nameKeyOf(const Json& name)
{
    return name.is_string() ? QString::fromStdString(name.get<std::string>()).trimmed().toLower() : QString();
}

// The staging's name, and the kinds of staged rows beside the catalogue's.
constexpr const char* kStaging = "catalog";
constexpr const char* kCustomersKind = "customers";
// Put before a kind to mark a staged deletion, as in "deletes:taxes", so that one staging can hold
// both the records and the deletions of a kind. applyRow cuts it off again to find the table.
constexpr const char* kDeletePrefix = "deletes:";

// The rows of every list of a reply's object (its kinds and customers).
std::size_t rowsIn(const Json& rows)
{
    std::size_t count = 0;
    for (const auto& [key, value] : rows.items()) {
        (void)key;
        // Lists under keys that no kind uses are counted too, so the row limits cover the whole
        // reply and not just the part that gets staged. A value that is not a list counts as
        // nothing.
        if (value.is_array()) count += value.size();
    }
    return count;
}

Json stagedJson(const std::string& text) { return JsonText::parseLimited(text); }

}  // namespace

// The merge of cloud customers into the partners. A customer is the partner
// linked to it (CloudCustomerLink), else the first partner with the same
// phone digits, else, when neither side has a phone, the first with the same
// name in any case. The phone and name maps are built once per pull, from
// the partners as they stood, and follow the pull's own writes.
class CatalogSyncService::CustomerMerge {
public:
    explicit CustomerMerge(SimpleDatabaseService& store) : store_(store) {}

    // The merge's fields of one cloud customer, checked (id, name, phone,
    // email, vat); none for a customer to skip (no id or no name).
    static std::optional<Json> checked(const Json& customer, const QString& where)
    {
        if (!customer.is_object()) CloudReply::malformed(where);
        const std::optional<long long> cloudId =
            CloudReply::optionalRecordId(field(customer, "id"), where + QStringLiteral(".id"));
        // A name that is not a string makes the customer one to skip, whereas the other fields go
        // through the strict reading first. A malformed phone therefore fails the pull even for a
        // customer that would have been skipped.
        const Json name = field(customer, "name").is_string() ? CloudReply::text(customer, "name", where) : Json();
        const Json phone = CloudReply::text(customer, "phone", where);
        const Json email = CloudReply::text(customer, "email", where);
        const Json vat = CloudReply::text(customer, "vat", where);
        if (!cloudId || name.is_null()) return std::nullopt;
        return Json{{"id", *cloudId}, {"name", name}, {"phone", phone}, {"email", email}, {"vat", vat}};
    }

    // Builds the maps from the partners as they stand; before the pull's units.
    void prepare()
    {
        // Parsing is done without exceptions, so one unreadable partner does not stop the pull. A
        // record that yields no whole-number id is left out of the maps and cannot be matched by
        // phone or name.
        store_.forEachRecordText(PartnerStore::kTable, [&](std::string_view text) {
            const Json partner = Json::parse(text, nullptr, false);
            const std::optional<long long> id = CloudReply::wholeNumber(field(partner, "id"));
            if (id) see(*id, field(partner, "phone"), field(partner, "name"));
        });
    }

    // Merges one checked customer.
    void apply(StoreUnit& unit, const Json& customer)
    {
        StoreTable& partners = unit.table(PartnerStore::kTable);
        const long long cloudId = customer.at("id").get<long long>();
        const Json& name = customer.at("name");
        const Json& phone = customer.at("phone");
        Json fields = CloudCustomerLink::fieldsOf(cloudId);
        fields["name"] = name;
        fields["phone"] = phone;
        fields["email"] = customer.at("email");
        fields["tax_id"] = customer.at("vat");
        fields["is_customer"] = 1;
        fields["updated_at"] = Time::nowLocalIso().toStdString();
        const QString digits = phoneDigitsOf(phone);
        std::optional<long long> match = CloudCustomerLink::find(partners, cloudId);
        if (!match) match = first(digits.isEmpty() ? byName_ : byPhone_, digits.isEmpty() ? nameKeyOf(name) : digits);
        if (!match || !partners.merge(*match, fields)) match = CloudCustomerLink::addCustomer(partners, fields);
        // The partner is filed again under the phone or name just written, so that a later
        // customer of the same pull is matched against the new values. The old entries must go
        // first, because see overwrites the keys that forget needs to find them.
        forget(*match);
        see(*match, phone, name);
    }

private:
    // Ordered by when the pull first saw the partner (the table's order).
    using Candidates = std::set<std::pair<long long, long long>>;  // (order, id)
    using KeyMap = std::unordered_map<QString, Candidates>;
    // What a partner is filed under at present. At most one of phone and name is filled: a partner
    // with phone digits has no name key, which is what keeps it from being matched by name alone.
    struct Keys {
        long long order = 0;
        QString phone;
        QString name;
    };

    static std::optional<long long> first(const KeyMap& map, const QString& key)
    {
        if (key.isEmpty()) return std::nullopt;
        const auto found = map.find(key);
        // forget empties a candidate set but leaves its key in the map, so a key that is found may
        // still have no partner. Otherwise the first entry is the partner with the lowest order,
        // that is, the one seen earliest.
        if (found == map.end() || found->second.empty()) return std::nullopt;
        return found->second.begin()->second;
    }

    // Files a partner under its phone digits, or under its name when it has none. A partner seen
    // before keeps its first order, so being rewritten by the pull does not change its rank among
    // partners that share a key. Call forget first for a partner already filed, or its old entry
    // stays behind.
    void see(long long id, const Json& phone, const Json& name)
    {
        auto [it, added] = keys_.try_emplace(id);
        if (added) it->second.order = nextOrder_++;
        Keys& k = it->second;
        k.phone = phoneDigitsOf(phone);
        k.name = k.phone.isEmpty() ? nameKeyOf(name) : QString();
        if (!k.phone.isEmpty()) byPhone_[k.phone].emplace(k.order, id);
        if (!k.name.isEmpty()) byName_[k.name].emplace(k.order, id);
    }

    // Takes the partner out of the maps but leaves its entry in keys_, where its order is kept for
    // the next see. An id that was never seen, such as that of a customer just added, is ignored.
    void forget(long long id)
    {
        const auto it = keys_.find(id);
        if (it == keys_.end()) return;
        if (!it->second.phone.isEmpty()) byPhone_[it->second.phone].erase({it->second.order, id});
        if (!it->second.name.isEmpty()) byName_[it->second.name].erase({it->second.order, id});
    }

    SimpleDatabaseService& store_;
    std::unordered_map<long long, Keys> keys_;
    KeyMap byPhone_;
    KeyMap byName_;
    long long nextOrder_ = 0;
};

// What applying a staged pull needs, kept under kApplyKey while a run of
// units is under way.
struct CatalogSyncService::Pending {
    // Whether the rows come from a full pull. Only then are the ids collected for pruning and the
    // capability and resync keys updated.
    bool full = false;
    // The version the reply gave, if any; without one the stored version is left as it is.
    std::optional<long long> version;
    bool customers = false;
    // The number of staged rows, set by apply. finishPending compares it with what the staging
    // still holds to tell whether the run can be finished.
    std::size_t rows = 0;
    // The largest id each kind's rows bring: a record moved out of their way goes past it.
    std::map<std::string, long long> largest;

    void see(const std::string& kind, long long id)
    {
        long long& l = largest[kind];
        l = std::max(l, id);
    }
    // Gives 0 for a kind without rows, so that the larger of this and the table's own largest id
    // is then the table's.
    long long largestOf(const std::string& kind) const
    {
        const auto it = largest.find(kind);
        return it == largest.end() ? 0 : it->second;
    }

    QString toText() const
    {
        Json largestIds = Json::object();
        for (const auto& [kind, id] : largest) largestIds[kind] = id;
        return QString::fromStdString(Json{
            {"full", full},
            {"version", version ? Json(*version) : Json()},
            {"customers", customers},
            {"rows", rows},
            {"largest", largestIds}}.dump());
    }

    // Reads back what toText wrote. Without an unsigned row count or the object of largest ids the
    // text is refused as a whole, since the run could not be checked or its moves placed. A
    // missing flag reads as false, a missing version as none, and a largest id that is not a whole
    // number is dropped.
    static std::optional<Pending> fromText(const QString& text)
    {
        const Json stored = JsonText::parseOrDiscarded(text);
        const Json& rows = field(stored, "rows");
        const Json& largestIds = field(stored, "largest");
        if (!stored.is_object() || !rows.is_number_unsigned() || !largestIds.is_object()) return std::nullopt;
        Pending p;
        p.full = field(stored, "full") == Json(true);
        p.version = CloudReply::wholeNumber(field(stored, "version"));
        p.customers = field(stored, "customers") == Json(true);
        p.rows = rows.get<std::size_t>();
        for (const auto& [kind, id] : largestIds.items()) {
            if (const auto n = CloudReply::wholeNumber(id)) p.largest[kind] = *n;
        }
        return p;
    }
};

// A kind's position in this list is also its index in KeptIds: applyRow fills the ids by it and
// finish reads them by it. A kind added here also needs its branch in mapRow, or its records carry
// nothing but their ids.
const std::vector<std::string>& CatalogSyncService::kinds()
{
    static const std::vector<std::string> kinds{CatalogTables::kProducts,
                                                CatalogTables::kVariants,
                                                "pricelists",
                                                "taxes",
                                                PaymentMethodService::kTable,
                                                "service_men",
                                                "pos_categories"};
    return kinds;
}

const std::vector<std::string>& CatalogSyncService::prunedKinds()
{
    static const std::vector<std::string> kinds{
        CatalogTables::kProducts,     CatalogTables::kVariants, "pricelists", "taxes",
        PaymentMethodService::kTable, "pos_categories"};
    return kinds;
}

// The tables given to staging.apply for its units: those the pulled rows are written to, the
// partners for the customers, and those whose records may name a moved record. Duplicates are not
// dropped, so a table that comes from two of these sources is listed twice.
std::vector<std::string> CatalogSyncService::unitTables()
{
    std::vector<std::string> tables = kinds();
    tables.emplace_back(PartnerStore::kTable);
    for (const std::string& table : LocalRecordMove::namingTables()) tables.push_back(table);
    return tables;
}

CatalogSyncService::CatalogSyncService(SimpleDatabaseService& store, MachineCredentials& credentials,
                                       CloudReply::PullLimits limits)
    : store_(store),
      credentials_(credentials),
      limits_(limits)
{}

CatalogSyncService::CatalogSyncService(SimpleDatabaseService& store, MachineCredentials& credentials,
                                       CatalogPullFeed& feed, CloudReply::PullLimits limits)
    : CatalogSyncService(store, credentials, limits)
{
    feed_ = &feed;
    // The callback holds a plain pointer to this object, which is why the destructor replaces it
    // with an empty one. The destructor calls the feed, so the feed must outlive this object.
    feed.setSettle([this] { settle(); });
}

CatalogSyncService::~CatalogSyncService()
{
    if (feed_) feed_->setSettle({});
}

void CatalogSyncService::setSource(Source source) { source_ = std::move(source); }

int CatalogSyncService::revision() const { return revision_.load(); }

// Runs under apply_, as apply does. A receiver of revisionChanged that is called directly on this
// thread must not call settle or start a pull, because the mutex is not recursive. The new number
// is kept in a local, so the signal and the feed get the same one.
void CatalogSyncService::raiseRevision()
{
    const int revision = ++revision_;
    Q_EMIT revisionChanged(revision);
    if (feed_) feed_->publish(revision);
}

// Both calls must be set and a token stored, otherwise there is no source and the pull ends
// without an error. token is written only on success.
std::optional<CatalogSyncService::Source> CatalogSyncService::sourceAndToken(QString& token)
{
    if (!source_.full || !source_.delta) return std::nullopt;
    const std::optional<QString> stored = credentials_.readToken();
    if (!stored) return std::nullopt;
    token = *stored;
    return source_;
}

// A version that is missing or does not read as a number counts as 0, so the delta is then asked
// for from 0.
long long CatalogSyncService::currentVersion()
{
    bool ok = false;
    const long long version =
        store_.migrationState(QString::fromLatin1(kVersionKey)).value_or(QString()).toLongLong(&ok);
    return ok ? version : 0;
}

void CatalogSyncService::settle()
{
    // Takes apply_ and not run_: a caller waits while rows are being written, but not while a pull
    // is still fetching and staging its pages.
    std::lock_guard lock(apply_);
    try {
        finishPending();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Catalog pull: the interrupted pull was not finished: ") + PosError::messageOf(e));
    }
}

void CatalogSyncService::finishPending()
{
    const std::optional<QString> text = store_.migrationState(QString::fromLatin1(kApplyKey));
    // An empty text means the same as none, because clearing the key below stores an empty string.
    if (!text || text->isEmpty()) return;
    const std::optional<Pending> pending = Pending::fromText(*text);
    std::unique_ptr<CloudPullStaging> staging;
    try {
        staging = CloudPullStaging::reopen(store_, kStaging);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Catalog pull: the staged rows do not read: ") + PosError::messageOf(e));
    }
    // All the staged rows must still be there. If 5000 were noted and 4990 are found, the run is
    // given up instead of being applied in part.
    if (!pending || !staging || staging->size() != pending->rows) {
        // Without its rows the run cannot be finished: a full pull puts the catalogue right.
        Log::warn(QStringLiteral("Catalog pull: an interrupted pull has lost its staged rows; the next pull is full"));
        // The resync mark is set before the apply key is cleared. If the till stops between the
        // two, the next call finds the apply key again and repeats these steps; in the other order
        // the lost pull could go unnoticed.
        store_.setMigrationState(QString::fromLatin1(kResyncKey), QStringLiteral("1"));
        store_.setMigrationState(QString::fromLatin1(kApplyKey), QString());
        if (staging) staging->discard();
        return;
    }
    Log::info(QStringLiteral("Catalog pull: finishing the pull that an interrupted run left half applied"));
    apply(*staging, *pending);
}

void CatalogSyncService::syncFullNow()
{
    std::lock_guard lock(run_);
    QString token;
    const auto source = sourceAndToken(token);
    if (!source) return;
    {
        // An unfinished run is settled before new pages are fetched, because the new pull stages
        // under the same name, kStaging. The block ends before the fetch, so that settle is not
        // kept waiting by the network.
        std::lock_guard applying(apply_);
        finishPending();
    }
    pullFull(*source, token);
}

void CatalogSyncService::sync()
{
    std::lock_guard lock(run_);
    QString token;
    const auto source = sourceAndToken(token);
    if (!source) return;
    {
        std::lock_guard applying(apply_);
        finishPending();
    }
    // A capability key that is missing or differs from kCaps asks for a full pull, and so does the
    // resync mark. finish updates both keys only after a full pull, so a pull that fails before
    // then is followed by another full one.
    if (store_.migrationState(QString::fromLatin1(kResyncKey)) == QStringLiteral("1") ||
        store_.migrationState(QString::fromLatin1(kCapsKey)) != QLatin1String(kCaps)) {
        pullFull(*source, token);
        return;
    }
    const Json reply = source->delta(token, currentVersion());
    if (!reply.is_object() && !reply.is_null()) CloudReply::malformed(QStringLiteral("the delta"));
    if (field(reply, "full_resync_required") == Json(true)) {
        pullFull(*source, token);
        return;
    }
    pullDelta(reply);
}

// Stages the changes and then the deletes, and applies them with full left false, so nothing is
// pruned. A delta without rows still goes through apply, which raises the revision.
void CatalogSyncService::pullDelta(const Json& reply)
{
    const Json* changes = CloudReply::object(reply, "changes", QStringLiteral("delta"));
    const Json* deletes = CloudReply::object(reply, "deletes", QStringLiteral("delta"));
    // The rows are counted before any is mapped, so an oversized reply costs no mapping. For
    // example, 300 products, 20 customers and 5 deletes count as 325.
    const std::size_t rows = (changes ? rowsIn(*changes) : 0) + (deletes ? rowsIn(*deletes) : 0);
    if (rows > limits_.rows) CloudReply::tooLarge(QStringLiteral("catalogue delta"), limits_.rows, "rows");
    Pending pending;
    pending.version = CloudReply::version(reply);
    std::vector<CloudPullStaging::Row> staged;
    if (changes) stageRows(*changes, QStringLiteral("changes"), staged, pending);
    if (deletes) stageDeletes(*deletes, staged);
    CloudPullStaging staging(store_, kStaging);
    staging.add(std::move(staged));
    std::lock_guard applying(apply_);
    apply(staging, std::move(pending));
}

void CatalogSyncService::pullFull(const Source& source, const QString& token)
{
    Pending pending;
    pending.full = true;
    CloudPullStaging staging(store_, kStaging);
    std::optional<QString> cursor;
    std::unordered_set<QString> cursors;
    std::size_t rows = 0;
    for (int page = 0;; ++page) {
        // Checked before the page is fetched: with a limit of 3, pages 0, 1 and 2 are read, and
        // the pull fails only if the last of them still gives a cursor.
        if (page >= limits_.pages)
            CloudReply::tooLarge(QStringLiteral("catalogue"), static_cast<std::size_t>(limits_.pages), "pages");
        const Json reply = source.full(cursor, token);
        if (!reply.is_object() && !reply.is_null()) CloudReply::malformed(QStringLiteral("a page"));
        // The version of the first page is the one kept. A change made while later pages are read
        // then comes after it and is covered by the next delta; the last page's version could pass
        // over it.
        if (page == 0) pending.version = CloudReply::version(reply);
        const Json* items = CloudReply::object(reply, "items", QStringLiteral("page"));
        const std::optional<QString> next = CloudReply::nextCursor(reply);
        if (items) {
            const std::size_t pageRows = rowsIn(*items);
            if (pageRows > static_cast<std::size_t>(kPageLimit))
                CloudReply::malformed(QStringLiteral("a page over its limit"));
            rows += pageRows;
            if (rows > limits_.rows) CloudReply::tooLarge(QStringLiteral("catalogue"), limits_.rows, "rows");
            std::vector<CloudPullStaging::Row> staged;
            stageRows(*items, QStringLiteral("items"), staged, pending);
            staging.add(std::move(staged));
        }
        if (!next) break;
        // A cursor that comes back would lead through the same pages again, so it fails the pull
        // at once instead of running on to the page limit.
        if (!cursors.insert(*next).second) CloudReply::malformed(QStringLiteral("a repeated cursor"));
        cursor = next;
    }
    // Taken only once every page has been read and staged. A failure in the loop above leaves
    // without having called apply.
    std::lock_guard applying(apply_);
    apply(staging, std::move(pending));
}

// Maps every row before anything is applied, so one malformed row fails the pull while the tables
// are untouched. The path handed on names the row for the error, such as "items.products[3]"; its
// index starts again at 0 on each page.
void CatalogSyncService::stageRows(const Json& rows, const QString& where, std::vector<CloudPullStaging::Row>& staged,
                                   Pending& pending)
{
    for (const std::string& kind : kinds()) {
        const QString kindWhere = where + QLatin1Char('.') + QString::fromStdString(kind);
        const Json& list = CloudReply::list(rows, kind.c_str(), where);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json record = mapRow(kind, list[i], kindWhere + QStringLiteral("[%1]").arg(i));
            pending.see(kind, record.at("id").get<long long>());
            staged.push_back({kind, record.dump()});
        }
    }
    const Json& customers = CloudReply::list(rows, kCustomersKind, where);
    for (std::size_t i = 0; i < customers.size(); ++i) {
        const auto customer = CustomerMerge::checked(customers[i], QStringLiteral("customers[%1]").arg(i));
        if (!customer) continue;
        // Set only when a customer is really staged, so that apply can spare itself reading all
        // partners.
        pending.customers = true;
        staged.push_back({kCustomersKind, customer->dump()});
    }
}

// An external id may come as a text or as a whole number: "42" and 42 are both staged as the JSON
// string "42", the form applyRow compares with external_id. Any other value, or a text of more
// than kMaxText bytes, fails the pull.
void CatalogSyncService::stageDeletes(const Json& deletes, std::vector<CloudPullStaging::Row>& staged)
{
    for (const std::string& kind : kinds()) {
        const QString where = QStringLiteral("deletes.") + QString::fromStdString(kind);
        const Json& list = CloudReply::list(deletes, kind.c_str(), QStringLiteral("deletes"));
        for (const Json& element : list) {
            std::string externalId;
            if (element.is_string() &&
                static_cast<qsizetype>(element.get_ref<const std::string&>().size()) <= CloudReply::kMaxText) {
                // As the pulled external ids were stored.
                externalId = CloudReply::shownText(QString::fromStdString(element.get<std::string>())).toStdString();
            } else if (const auto n = CloudReply::wholeNumber(element)) {
                externalId = std::to_string(*n);
            } else {
                CloudReply::malformed(where);
            }
            staged.push_back({kDeletePrefix + kind, Json(externalId).dump()});
        }
    }
}

// Fills in the row count before pending is written out for kApplyKey. kept, customers and moves
// live here, outside the callbacks, because they gather state over the units of one run: ids to
// keep, partners already written, and moves still to be repointed. An exception leaves before the
// revision is raised, so listeners hear only of completed pulls.
void CatalogSyncService::apply(CloudPullStaging& staging, Pending pending)
{
    pending.rows = staging.size();
    KeptIds kept(kinds().size());
    CustomerMerge customers(store_);
    if (pending.customers) customers.prepare();
    LocalRecordMove::Batch moves;
    staging.apply(
        unitTables(), QString::fromLatin1(kApplyKey), pending.toText(),
        [&](StoreUnit& unit, const CloudPullStaging::Row& row) {
            applyRow(unit, row, pending, kept, customers, moves);
        },
        [&](StoreUnit& unit) { moves.repoint(unit); }, [&](StoreUnit& unit) { finish(unit, pending, kept); });
    raiseRevision();
}

void CatalogSyncService::applyRow(StoreUnit& unit, const CloudPullStaging::Row& row, const Pending& pending,
                                  KeptIds& kept, CustomerMerge& customers, LocalRecordMove::Batch& moves)
{
    const Json record = stagedJson(row.text);
    if (row.kind == kCustomersKind) {
        customers.apply(unit, record);
        return;
    }
    if (row.kind.starts_with(kDeletePrefix)) {
        // "deletes:taxes" leads to the table "taxes". Every record with that external id is
        // removed; when there is none, nothing happens, so applying the same deletion again does
        // no harm.
        StoreTable& table = unit.table(row.kind.substr(std::char_traits<char>::length(kDeletePrefix)));
        for (const Json& stored : table.where("external_id", record)) {
            if (const auto id = CloudReply::wholeNumber(field(stored, "id"))) table.remove(*id);
        }
        return;
    }
    upsertRow(unit, row.kind, record, pending, moves);
    if (!pending.full) return;
    const auto kind = std::find(kinds().begin(), kinds().end(), row.kind);
    if (kind != kinds().end())
        kept[static_cast<std::size_t>(kind - kinds().begin())].push_back(record.at("id").get<long long>());
}

void CatalogSyncService::upsertRow(StoreUnit& unit, const std::string& kind, const Json& record, const Pending& pending,
                                   LocalRecordMove::Batch& moves)
{
    const long long id = record.at("id").get<long long>();
    StoreTable& table = unit.table(kind);
    // A record made on the till must leave the id before the cloud record is merged, or the two
    // would become one. The fresh id lies past both the table and the whole pull: with 7 the
    // largest in the table and 12 the largest pulled, it is taken after 12, so that no later row
    // of this pull lands on it.
    if (const std::optional<Json> stored = table.find(id); stored && LocalRecordMove::isLocal(*stored, id)) {
        const long long largest = std::max(table.largestId(), pending.largestOf(kind));
        moves.move(unit, kind, *stored, RecordIds::after(largest));
    }
    if (!table.merge(id, record)) table.append(record);
}

void CatalogSyncService::finish(StoreUnit& unit, const Pending& pending, const KeptIds& kept)
{
    if (pending.full) {
        for (std::size_t k = 0; k < kinds().size(); ++k) {
            const std::string& kind = kinds()[k];
            // No kept ids means the pull brought no row of this kind, and pruning against an empty
            // list would remove every cloud record of it. Kinds outside prunedKinds are passed
            // over as well.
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
        unit.setMigrationState(QString::fromLatin1(kCapsKey), QString::fromLatin1(kCaps));
        if (unit.migrationState(QString::fromLatin1(kResyncKey)) == QStringLiteral("1"))
            unit.setMigrationState(QString::fromLatin1(kResyncKey), QStringLiteral("0"));
    }
    // Written through the same unit as the keys above, so the stored version does not run ahead of
    // the rows. Had it been stored before they were applied, the next delta would leave out
    // changes the till never got.
    if (pending.version) unit.setMigrationState(QString::fromLatin1(kVersionKey), QString::number(*pending.version));
}

// Builds the local record from a cloud row, renaming some fields on the way: lst_price becomes
// list_price, taxes_id becomes tax_odoo_ids, and a variant's display_name becomes its name. A
// reference such as categ_id is read twice, once for its id and once for its name. Fields not
// listed for the kind are dropped, so they never reach the merge.
Json CatalogSyncService::mapRow(const std::string& kind, const Json& row, const QString& where)
{
    using namespace CloudReply;
    if (!row.is_object()) malformed(where);
    const long long id = recordId(row, "id", where);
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
        // pay_later is looked at before is_cash_count: a method with both flags becomes
        // "customer_account", one with only the second "cash", and one with neither "card".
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
        // Only a missing sequence becomes 10; a sequence of 0 stays 0.
        r["sequence"] = optionalWholeNumber(row, "sequence", where).value_or(10);
    }
    return r;
}
