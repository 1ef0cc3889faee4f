#include "core/data/instance_lock.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Locks this process holds, by lock file path. A second claim of the same
// folder by this process must not trip over its own advisory lock.
QMutex& heldMutex()
{
    static QMutex m;
    return m;
}

std::map<QString, std::shared_ptr<InstanceLock>>& heldLocks()
{
    static std::map<QString, std::shared_ptr<InstanceLock>> locks;
    return locks;
}

[[noreturn]] void throwErrno(const char* what) { throw PosError::ofErrno(QString::fromLatin1(what), errno); }

std::string readAll(int fd)
{
    std::string text;
    char buf[256];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno("read");
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        offset += n;
        if (text.size() > 4096) break;  // no process id is that long
    }
    return text;
}

void writeOwnPid(int fd)
{
    const std::string text = std::to_string(static_cast<long long>(::getpid()));
    if (::ftruncate(fd, 0) != 0) throwErrno("truncate");
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno("write");
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) throwErrno("flush");
}

}  // namespace

std::shared_ptr<InstanceLock> InstanceLock::heldFileOf(int fd)
{
    struct stat wanted {};
    if (::fstat(fd, &wanted) != 0) return nullptr;
    for (const auto& [path, lock] : heldLocks()) {
        struct stat held {};
        if (lock->fd_ >= 0 && ::fstat(lock->fd_, &held) == 0 && held.st_dev == wanted.st_dev &&
            held.st_ino == wanted.st_ino) {
            return lock;
        }
    }
    return nullptr;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::holdsCurrentFile() const
{
    if (fd_ < 0) return false;
    struct stat held {};
    struct stat current {};
    if (::fstat(fd_, &held) != 0 || ::stat(QFile::encodeName(path_).constData(), &current) != 0) return false;
    return held.st_dev == current.st_dev && held.st_ino == current.st_ino;
}

std::shared_ptr<InstanceLock> InstanceLock::acquire(const QString& dataFolder)
{
    const QString path = QDir(dataFolder).absoluteFilePath(QString::fromLatin1(kFileName));
    QMutexLocker guard(&heldMutex());
    auto& held = heldLocks();
    if (const auto it = held.find(path); it != held.end()) {
        if (it->second->holdsCurrentFile()) return it->second;
        held.erase(it);
    }

    int fd = -1;
    try {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) throwErrno("open");
        bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno == EWOULDBLOCK) {
            // This process may hold the file under another name (a folder
            // moved into place); otherwise a live process holds it, and the
            // lock goes when its owner ends.
            std::shared_ptr<InstanceLock> own = heldFileOf(fd);
            ::close(fd);
            if (own) held[path] = own;
            return own;
        }
        // Holding the advisory lock makes the folder this process's, whatever
        // id the file names: after a crash and a reboot that id may belong to
        // any process. Only a file system without advisory locks leaves the
        // decision to the id.
        if (!locked) {
            bool ok = false;
            const long long pid = QByteArray::fromStdString(readAll(fd)).trimmed().toLongLong(&ok);
            if (ok && pid != static_cast<long long>(::getpid()) && isRunning(pid)) {
                ::close(fd);
                return nullptr;
            }
        }
        writeOwnPid(fd);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("instance lock: could not claim ") + dataFolder + QStringLiteral(": ") +
                  QString::fromLocal8Bit(e.what()));
        // Whatever was claimed stays held: the program goes on as the owner.
        auto lock = std::shared_ptr<InstanceLock>(new InstanceLock(fd, path));
        if (fd >= 0) held[path] = lock;
        return lock;
    }
    auto lock = std::shared_ptr<InstanceLock>(new InstanceLock(fd, path));
    held[path] = lock;
    return lock;
}

bool InstanceLock::isRunning(long long pid)
{
    // 0 and negative ids name process groups, not a process.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    if (errno == EPERM) return true;  // it exists, under another user
    if (errno == ESRCH) return false;
    Log::warn(QStringLiteral("instance lock: could not probe pid %1: %2")
                  .arg(pid)
                  .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}
