#pragma once

#include "core/common/json.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class MachineCredentials;
class SimpleDatabaseService;
class StoreUnit;

// The catalogue pull of an enrolled till: products, variants, price lists,
// taxes, payment methods, service men, point-of-sale categories and
// customers, pulled whole page by page (the full pull) or as the changes
// since the version last applied (the delta), and written into the local
// table of each kind; customers are merged into the partners. revision
// rises by one after every pull that completes; the selling screen listens
// to revisionChanged and reloads its catalogue.
//
// A pulled record keeps its cloud id as its local id and in odoo_id, merged
// into a stored record of that id (local fields such as quantities stay).
// Each page or delta is applied in one store unit, row by row; a full pull
// then prunes the cloud records of a kind that no page named (a kind with no
// rows at all is left alone; records made on the till, without odoo_id, are
// never pruned). The versions move only in the unit that ends a pull.
//
// Replies are read strictly (CloudReply): a page over kPageLimit rows, a
// field of the wrong kind, a text over its cap, a repeated cursor or more
// than CloudReply::kMaxPages pages fail the pull as a time-out does. A
// picture that is not Base64 within its cap is stored as none.
//
// The pages come from the source the cloud sync installs (setSource); until
// one is, and on a till without a machine token, a pull does nothing.
//
// Threads: sync and syncFullNow block for their requests: run them off the
// UI thread. One pull runs at a time; a second waits for it. revision() may
// be read anywhere; revisionChanged is emitted on the thread of the pull, so
// a receiver on the UI thread gets it queued.
class CatalogSyncService : public QObject {
    Q_OBJECT

public:
    static constexpr int kPageLimit = 1000;
    static constexpr const char* kVersionKey = "pos_cloud_catalog_version";
    static constexpr const char* kCapsKey = "pos_cloud_catalog_caps";
    static constexpr const char* kResyncKey = "pos_cloud_full_resync_needed";
    static constexpr const char* kCaps = "pay_later";
    static constexpr const char* kPartnersTable = "partners";
    static constexpr const char* kCustomerPrefix = "odoo:res.partner:";

    // The cloud calls: a full page from a cursor (none for the first), and
    // the delta since a version. Errors reach the pull's caller.
    struct Source {
        std::function<Json(const std::optional<QString>& cursor, const QString& token)> full;
        std::function<Json(const QString& token, long long since)> delta;
    };

    // The catalogue kinds in the order every pull walks them; each is the
    // reply's key and the local table.
    static const std::vector<std::string>& kinds();
    // The kinds a full pull prunes (all but the service men).
    static const std::vector<std::string>& prunedKinds();

    // The graph's (see SharedInstance), for the registrations of the areas.
    static CatalogSyncService& instance();
    CatalogSyncService(SimpleDatabaseService& store, MachineCredentials& credentials);

    // Set before other threads start; an empty source takes it back.
    void setSource(Source source);

    // One pull: full when asked for (the resync key), when the capability
    // was never pulled or the delta says so; else the delta.
    void sync();
    // A full pull now, when the till holds a machine token.
    void syncFullNow();

    int revision() const;

Q_SIGNALS:
    void revisionChanged(int revision);

private:
    class CustomerMerge;
    // The ids each kind's pages named.
    using KeptIds = std::vector<std::vector<long long>>;

    std::optional<Source> sourceAndToken(QString& token);
    void pullFull(const Source& source, const QString& token);
    // Applies the rows of each kind, and the customers; adds the ids written to kept.
    void applyRows(StoreUnit& unit, const Json& rows, const QString& where, KeptIds* kept, CustomerMerge& customers);
    static long long upsertRow(StoreUnit& unit, const std::string& kind, const Json& row, const QString& where);
    static Json mapRow(const std::string& kind, const Json& row, const QString& where);
    void applyDeletes(StoreUnit& unit, const Json& deletes);
    long long currentVersion();
    void raiseRevision();
    static std::vector<std::string> unitTables();

    SimpleDatabaseService& store_;
    MachineCredentials& credentials_;
    Source source_;
    std::mutex run_;
    std::atomic<int> revision_{0};
};
