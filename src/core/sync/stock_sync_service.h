#pragma once

#include "core/common/json.h"

#include <QString>
#include <mutex>
#include <optional>
#include <set>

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
// Each page or delta is applied in one store unit, row by row; the version
// moves only in the unit that ends a pull. Afterwards only the products whose
// figure changed, or whose sales the newly reflected sequence number covers,
// get a new working quantity (products' qty_available) and a new cache
// entry (StockCache::refresh).
//
// Replies are read strictly (CloudReply): a page over kPageLimit items, a
// field of the wrong kind, a repeated cursor or too many pages fail the pull
// as a time-out does. Currency decimals outside 0 to 6 count as 2, a position
// other than "before" or "after" as "before"; company texts are cut to
// kMaxCompanyText characters.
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

    StockSyncService(SimpleDatabaseService& store, MachineCredentials& credentials, const PosCloudClient& client,
                     SettingsService& settings, CurrencyFormat& currency, StockCache& cache);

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

    void pullFull(const QString& token);
    // The settings of a page or delta, then its reflected sequence number.
    void saveSettings(const Json& reply);
    void saveReflectsSeq(const Json& reply, bool apply, Touched& touched);
    void upsertItems(StoreUnit& unit, const Json& items, Touched& touched);
    void applyWorkingStock(const Touched& touched);
    long long currentVersion();
    long long storedReflectsSeq();

    SimpleDatabaseService& store_;
    MachineCredentials& credentials_;
    const PosCloudClient& client_;
    SettingsService& settings_;
    CurrencyFormat& currency_;
    StockCache& cache_;
    std::mutex run_;
};
