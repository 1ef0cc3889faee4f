#pragma once

#include <QString>
#include <memory>

// One running copy of the program per data folder. The lock file
// .vaxel_pos.lock names the owning process by its id; the owner also holds an
// advisory lock on the file for the life of the process, so two copies
// started at the same moment cannot both claim the folder. The advisory lock
// decides who owns the folder; the id in the file decides only where the file
// system offers no advisory locks.
class InstanceLock {
public:
    static constexpr const char* kFileName = ".vaxel_pos.lock";

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Claims the folder for this process. Null when another live process owns
    // it, that is holds the advisory lock (the file is then left untouched). When the file cannot be read or
    // written, logs the failure and goes on as the owner.
    static std::shared_ptr<InstanceLock> acquire(const QString& dataFolder);

    // Whether a process with this id exists.
    static bool isRunning(long long pid);

private:
    InstanceLock(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    // Whether this object still holds the file now found at its path (a
    // restore may have put another folder in place).
    bool holdsCurrentFile() const;
    // The lock this process already holds on the file open as fd, if any.
    static std::shared_ptr<InstanceLock> heldFileOf(int fd);

    int fd_ = -1;
    QString path_;
};
