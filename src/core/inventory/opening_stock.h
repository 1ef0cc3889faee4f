#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class SimpleDatabaseService;
class StoreUnit;

// The stock that came in with imported catalogue rows, recorded as opening
// adjustment moves in the quantity the rows hold (their product's unit), so
// that on-hand quantities rebuilt from the moves keep what was imported. The
// CSV imports record theirs in the unit of their rows; the one-time import of
// legacy table files records its own at the first initialisation after it.
class OpeningStock {
public:
    // An imported quantity of one template, or of one variant of a template.
    struct Entry {
        long long productId = 0;  // the template
        QString productName;
        std::optional<long long> variantId;
        std::optional<QString> variantName;
        double quantity = 0.0;
    };

    static constexpr const char* kLegacyNotes = "Table import";

    // Appends one "adjustment" move per entry, noted notes and dated date, to
    // the unit's moves (which the unit must hold), in batches.
    static void record(StoreUnit& unit, const std::vector<Entry>& entries, const QString& notes, const QDateTime& date);

    // After an import of legacy table files (the migration-state key
    // JsonToSqliteMigrator::kOpeningStockKey is "pending"): one opening move
    // for each variant and template whose imported qty_available is more
    // than 0.001 away from what its imported moves give, of the difference,
    // so that the rebuild gives the imported quantity; a variant's move
    // counts for its template too. Templates whose stock comes from the cloud
    // (a "product_stock" row) and their variants, and variants without a
    // template, get none. One unit with the key set to "recorded", so it runs
    // once per import; a failure is logged and leaves the key for the next
    // start. Returns the number of moves recorded.
    static int recordLegacyImport(SimpleDatabaseService& store);
};
