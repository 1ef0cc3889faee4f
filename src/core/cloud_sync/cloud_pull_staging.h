#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SimpleDatabaseService;
class SqliteDatabase;
class StoreUnit;

// What a cloud pull has read and checked, held until every page is in, then
// applied to the store: a pull that fails part-way has changed nothing.
//
// The rows stay in memory while they are few (kRowsInMemory) and are then
// applied in one store unit. A larger pull keeps them in a file of its own
// beside the core database (<data folder>/cloud_pull_<name>.db, which no
// backup takes) and is applied in a run of units, none of which holds its
// tables much longer than kUnitTime, so that a sale never waits long for a
// pull. The first unit of such a run records the pull under its pending key
// (in the same transaction as its rows), the last one finishes it and clears
// the key: a run that stops half-way (an error, the program killed) is
// found by that key and applied again, whole, from the file (reopen), before
// the next pull of its kind. Applying a row twice must therefore leave what
// applying it once does.
//
// The file goes once its rows are applied, and with the instance unless a
// run under way still needs it.
//
// Threads: an instance belongs to the thread that made it (the file's
// connection is opened and closed by it).
class CloudPullStaging {
public:
    struct Row {
        std::string kind;
        std::string text;  // the checked record, as JSON text
    };

    // The most rows a pull applies in one unit, from memory.
    static constexpr std::size_t kRowsInMemory = 1000;
    // How long one unit of a run from the file may go on taking rows.
    static constexpr std::chrono::milliseconds kUnitTime{100};

    // An empty staging of this name (a file left by an earlier pull is emptied when the rows reach it).
    CloudPullStaging(SimpleDatabaseService& store, std::string name);
    ~CloudPullStaging();
    CloudPullStaging(const CloudPullStaging&) = delete;
    CloudPullStaging& operator=(const CloudPullStaging&) = delete;

    // The staging an interrupted run left in the file of this name; none when
    // there is no file or it holds no rows.
    static std::unique_ptr<CloudPullStaging> reopen(SimpleDatabaseService& store, std::string name);

    // Adds the rows of one checked page after those held.
    void add(std::vector<Row> rows);
    std::size_t size() const { return size_; }

    // Applies every row in order through applyRow, then finish, inside the
    // units described above, with the tables given held, and removes the
    // file; unitDone ends every unit, after its rows and before finish.
    // pending is what a later reopen needs to finish the pull, kept under
    // pendingKey while a run is under way. An error of applyRow, unitDone or
    // finish rolls its unit back and reaches the caller; the rows stay for a
    // reopen when a unit of the run has committed.
    void apply(const std::vector<std::string>& tables, const QString& pendingKey, const QString& pending,
               const std::function<void(StoreUnit&, const Row&)>& applyRow,
               const std::function<void(StoreUnit&)>& unitDone, const std::function<void(StoreUnit&)>& finish);

    // Removes the file (a run that cannot be finished).
    void discard();

private:
    struct Reopened {};
    CloudPullStaging(SimpleDatabaseService& store, std::string name, Reopened);
    SqliteDatabase& file();
    // Moves the rows held in memory to the file.
    void spill();
    std::vector<Row> readFromFile(std::size_t from, std::size_t limit);
    QString path() const;

    SimpleDatabaseService& store_;
    std::string name_;
    std::vector<Row> memory_;
    bool onFile_ = false;
    // Whether the file is a run's under way, to keep past the instance.
    bool pending_ = false;
    std::size_t size_ = 0;
    std::unique_ptr<SqliteDatabase> file_;
};
