#pragma once

#include "core/cloud_seams/cloud_reply.h"
#include "core/cloud_sync/cloud_pull_staging.h"
#include "core/common/json.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace LocalRecordMove {
class Batch;
}
class CatalogPullFeed;
class MachineCredentials;
class SimpleDatabaseService;
class StoreUnit;

// The catalogue pull of an enrolled till: products, variants, price lists,
// taxes, payment methods, service men, point-of-sale categories and
// customers, pulled whole page by page (the full pull) or as the changes
// since the version last applied (the delta), and written into the local
// table of each kind (the catalogue's products and variants, the payment
// methods, and the tables of the cloud's own kinds); customers are merged
// into the partners (CloudCustomerLink). revision rises by one after every
// pull that completes; the catalogue's feed (CatalogPullFeed), which the
// selling screen listens to, is told each new revision, and settles through
// this pull while it lives.
//
// A pulled record keeps its cloud id as its local id and in odoo_id, merged
// into the stored cloud record of that id (local fields such as quantities
// stay). A record made on the till that holds the id moves to a fresh one
// first, and every record that names it follows before the unit ends
// (LocalRecordMove). A full pull then
// prunes the cloud records of a kind that no page named (a kind with no rows
// at all is left alone; records made on the till, without odoo_id, are never
// pruned).
//
// Nothing is written until the whole pull is read and checked: every page
// of a full pull, or the whole delta, is mapped into its records first
// (CloudPullStaging), then applied, with the versions, in one store unit, or
// for a large pull in a run of short units that a sale never waits long
// for. A run that stops half-way is finished from its staged rows before the
// next pull, and before the till reads its catalogue (settle), so that the
// till never sells from half a pull.
//
// Replies are read strictly (CloudReply): a page over kPageLimit rows, a
// field of the wrong kind, a text over its cap, an id beyond the largest id,
// a repeated cursor, or a pull over its limits (pages and rows) fail the
// pull as a time-out does. A picture that is not Base64 within its cap is
// stored as none.
//
// The pages come from the source the cloud sync installs (setSource); until
// one is, and on a till without a machine token, a pull does nothing.
//
// Threads: sync, syncFullNow and settle block: run them off the UI thread.
// One pull runs at a time; a second waits for it. revision() may be read
// anywhere; revisionChanged is emitted on the thread of the pull, so a
// receiver on the UI thread gets it queued.
class CatalogSyncService : public QObject {
    Q_OBJECT

public:
    static constexpr int kPageLimit = 1000;
    static constexpr const char* kVersionKey = "pos_cloud_catalog_version";
    static constexpr const char* kCapsKey = "pos_cloud_catalog_caps";
    static constexpr const char* kResyncKey = "pos_cloud_full_resync_needed";
    // While a large pull is applied: what finishing it needs.
    static constexpr const char* kApplyKey = "pos_cloud_catalog_apply";
    static constexpr const char* kCaps = "pay_later";

    // The cloud calls: a full page from a cursor (none for the first), and
    // the delta since a version. Errors reach the pull's caller.
    struct Source {
        std::function<Json(const std::optional<QString>& cursor, const QString& token)> full;
        std::function<Json(const QString& token, long long since)> delta;
    };

    // The catalogue kinds in the order every pull walks them; each is the
    // reply's key and the name of the local table it is written to.
    static const std::vector<std::string>& kinds();
    // The kinds a full pull prunes (all but the service men).
    static const std::vector<std::string>& prunedKinds();

    // A pull that tells no feed (tests of the pull alone).
    CatalogSyncService(SimpleDatabaseService& store, MachineCredentials& credentials,
                       CloudReply::PullLimits limits = {});
    // A pull that publishes its revisions to the feed and settles through it.
    CatalogSyncService(SimpleDatabaseService& store, MachineCredentials& credentials, CatalogPullFeed& feed,
                       CloudReply::PullLimits limits = {});
    ~CatalogSyncService() override;
    CatalogSyncService(const CatalogSyncService&) = delete;
    CatalogSyncService& operator=(const CatalogSyncService&) = delete;

    // Set before other threads start; an empty source takes it back.
    void setSource(Source source);

    // One pull: full when asked for (the resync key), when the capability
    // was never pulled or the delta says so; else the delta.
    void sync();
    // A full pull now, when the till holds a machine token.
    void syncFullNow();
    // Returns once no pull is being applied, after finishing one that an
    // interrupted run left half applied; a failure is logged. Before the
    // till reads its catalogue.
    void settle();

    int revision() const;

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    class CustomerMerge;
    struct Pending;
    // The ids each kind's rows named.
    using KeptIds = std::vector<std::vector<long long>>;

    std::optional<Source> sourceAndToken(QString& token);
    void pullFull(const Source& source, const QString& token);
    void pullDelta(const Json& reply);
    // The checked records of each kind's rows, and of the customers, as staged rows.
    void stageRows(const Json& rows, const QString& where, std::vector<CloudPullStaging::Row>& staged,
                   Pending& pending);
    static void stageDeletes(const Json& deletes, std::vector<CloudPullStaging::Row>& staged);
    static Json mapRow(const std::string& kind, const Json& row, const QString& where);
    // Under apply_: writes what is staged, then raises the revision.
    void apply(CloudPullStaging& staging, Pending pending);
    void applyRow(StoreUnit& unit, const CloudPullStaging::Row& row, const Pending& pending, KeptIds& kept,
                  CustomerMerge& customers, LocalRecordMove::Batch& moves);
    static void upsertRow(StoreUnit& unit, const std::string& kind, const Json& record, const Pending& pending,
                          LocalRecordMove::Batch& moves);
    void finish(StoreUnit& unit, const Pending& pending, const KeptIds& kept);
    // Under apply_: the apply an interrupted run left, if any.
    void finishPending();
    long long currentVersion();
    void raiseRevision();
    static std::vector<std::string> unitTables();

    SimpleDatabaseService& store_;
    MachineCredentials& credentials_;
    CatalogPullFeed* feed_ = nullptr;
    CloudReply::PullLimits limits_;
    Source source_;
    std::mutex run_;
    // Held while pulled rows are written (inside run_ when a pull writes).
    std::mutex apply_;
    std::atomic<int> revision_{0};
};
