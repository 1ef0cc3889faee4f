#pragma once

#include "core/cloud_seams/cloud_reply.h"
#include "core/cloud_sync/cloud_pull_staging.h"
#include "core/common/json.h"

#include <QString>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class CurrencyFormat;
class MachineCredentials;
class PosCloudClient;
class SettingsService;
class SimpleDatabaseService;
class StockCache;
class StoreUnit;

// The branch stock pull of an enrolled till: the quantities of the branch's
// warehouse into "product_stock" (one figure per product, with the variants'
// qty_available), and what the same reply carries: the branch's point-of-sale
// configuration id, the company's currency and its profile, written to the
// settings. A full pull walks the pages; later pulls take the delta since the
// stored version until the server asks for a full one.
//
// Nothing is written until the whole pull is read and checked: the items of
// every page (or of the delta) are checked and staged first
// (CloudPullStaging), then applied with the version and the reflected
// sequence number in one store unit, or in a run of short units for a large
// pull (finished before the next pull when a run stops half-way); the
// settings follow (those of the last page). A delta asking for a full pull
// keeps its settings and reflected sequence number first. Afterwards only the
// products whose figure changed, or whose sales the newly reflected sequence
// number covers, get a new working quantity (products' qty_available) and a
// new cache entry (StockCache::refresh).
//
// Replies are read strictly (CloudReply): a page over kPageLimit items, a
// field of the wrong kind, an id beyond the largest id, a repeated cursor or
// a pull over its limits (pages and rows) fail the pull as a time-out does.
// Currency decimals outside 0 to 6 count as 2, a position other than
// "before" or "after" as "before"; company texts are cut to kMaxCompanyText
// characters, and their bidirectional controls removed
// (CloudReply::shownText), as they are printed on every receipt.
//
// Threads: sync and syncFullNow block for their requests: run them off the
// UI thread. One pull runs at a time; a second waits for it.
class StockSyncService {
public:
    static constexpr int kPageLimit = 1000;
    static constexpr int kMaxCompanyText = 256;
    static constexpr const char* kTable = "product_stock";
    static constexpr const char* kVersionKey = "pos_cloud_stock_version";
    static constexpr const char* kReflectsSeqKey = "pos_cloud_stock_reflects_seq";
    // While a large pull is applied: what finishing it needs.
    static constexpr const char* kApplyKey = "pos_cloud_stock_apply";

    StockSyncService(SimpleDatabaseService& store, MachineCredentials& credentials, const PosCloudClient& client,
                     SettingsService& settings, CurrencyFormat& currency, StockCache& cache,
                     CloudReply::PullLimits limits = {});

    // A full pull when no version is stored, else the delta.
    void sync();
    // A full pull now, when the till holds a machine token.
    void syncFullNow();

private:
    // What a pull changed, for the working stock.
    struct Touched {
        std::set<long long> products;
        std::optional<long long> reflectsFrom;  // the reflected sequence number before the pull
    };
    // The settings a reply carries, checked.
    struct Settings;
    // What applying staged items needs, kept under kApplyKey while a run of units is under way.
    struct Pending {
        std::optional<long long> version;
        std::optional<long long> reflectsSeq;
        std::size_t rows = 0;
    };

    // Every page read and checked, then applied with the settings; a delta
    // that asked for the full pull gives the settings and reflected sequence
    // number it carried, which the pages' own replace.
    void pullFull(const QString& token, Settings settings, std::optional<long long> reflectsSeq = std::nullopt);
    static Settings settingsOf(const Json& reply);
    void saveSettings(const Settings& settings);
    // The checked items, as staged rows.
    static void stageItems(const Json& items, std::vector<CloudPullStaging::Row>& staged);
    // Writes what is staged; every staged product counts as changed when resumed.
    void apply(CloudPullStaging& staging, Pending pending, Touched& touched, bool resumed = false);
    // The apply an interrupted run left, if any.
    void finishPending();
    void applyWorkingStock(const Touched& touched);
    long long currentVersion();
    long long storedReflectsSeq();

    SimpleDatabaseService& store_;
    MachineCredentials& credentials_;
    const PosCloudClient& client_;
    SettingsService& settings_;
    CurrencyFormat& currency_;
    StockCache& cache_;
    CloudReply::PullLimits limits_;
    std::mutex run_;
};
