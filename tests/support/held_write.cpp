/*
 * A pair of promises links the threads: the constructor waits until the callback runs, and the
 * callback waits for release().
 */
#include "held_write.h"

#include "core/data/simple_database_service.h"

HeldWrite::HeldWrite(SimpleDatabaseService& store, const std::string& table)
{
    done_ = std::async(std::launch::async, [&store, table, this] {
        store.updateTable(table, [this](std::vector<Json> records) {
            holding_.set_value();
            release_.get_future().wait();
            return records;
        });
    });
    holding_.get_future().wait();
}

HeldWrite::~HeldWrite() { release(); }

void HeldWrite::release()
{
    // A promise can be set only once, so later calls do nothing.
    if (!released_) {
        released_ = true;
        release_.set_value();
        done_.wait();
    }
}
