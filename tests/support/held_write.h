#pragma once

#include <future>
#include <string>

class SimpleDatabaseService;

// A table write held open on another thread until release() is called: the
// table's write lock stays taken, so later writers of the table queue.
class HeldWrite {
public:
    HeldWrite(SimpleDatabaseService& store, const std::string& table);
    ~HeldWrite();
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

    void release();

private:
    std::promise<void> holding_;
    std::promise<void> release_;
    std::future<void> done_;
    bool released_ = false;
};
