#pragma once

#include "core/common/json.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SimpleDatabaseService;

// Start-up repairs run over tables as an earlier run of the program left
// them: put() writes a table through a store of its own (no repair
// registered), start() initialises a fresh store on the same data folder with
// the given repairs registered for that initialisation only.
class RepairRun {
public:
    explicit RepairRun(QString dataFolder);
    ~RepairRun();
    RepairRun(const RepairRun&) = delete;
    RepairRun& operator=(const RepairRun&) = delete;

    void put(const std::string& table, const std::vector<Json>& records);
    // The store of the last start(), or a fresh one; throws what its
    // initialisation throws.
    SimpleDatabaseService& start(const std::function<void()>& registration);
    std::vector<Json> table(const std::string& name);
    // Whether the table was written since it was last put or marked (its
    // mirror then has a copy from before the write).
    bool written(const std::string& table) const;
    void markUnwritten(const std::string& table) const;

private:
    SimpleDatabaseService& store();

    QString folder_;
    std::unique_ptr<SimpleDatabaseService> store_;
};
