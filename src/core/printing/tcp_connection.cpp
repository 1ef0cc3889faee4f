/*
 * Runs a non-blocking socket under poll(), so that waiting is bounded by a deadline or a stall
 * limit, and turns system errors into PosError. The open() method stores the connected descriptor
 * in fd_; writeAll(), flush() and settle() throw without it, and are meant to run in that order
 * before close(). While flush() and settle() wait, they hand incoming data to watchPeer(), which
 * drops it. It sets peerClosed_ at the end of the peer's stream; both waits consult that flag, and
 * the next open() clears it.
 */
#include "core/printing/tcp_connection.h"

#include "core/common/pos_error.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#ifdef __linux__
#include <linux/sockios.h>
#endif

namespace {

using SteadyClock = std::chrono::steady_clock;

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void failWith(int error) { throw PosError(errorText(error)); }

// Never negative, because poll() takes a negative time-out as waiting for ever. The cast drops
// fractions, so 0.9 ms left already counts as expired.
int remainingMs(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// poll() on one descriptor, retried after signals; the events that arrived.
short waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    // Fixed once before the loop, so a signal does not restart the wait: interrupted after 30 of
    // 100 ms, it goes on for about 70.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int n = ::poll(&p, 1, remainingMs(deadline));
        if (n > 0) return p.revents;
        // Zero stands for a time-out; callers test for it before they look at single event bits.
        if (n == 0) return 0;
        if (errno != EINTR) failWith(errno);
    }
}

// Reading SO_ERROR also clears it, so the result must be kept, not asked for twice. If the query
// itself fails, its own errno is returned instead.
int socketError(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

// Owns the list getaddrinfo() allocates, so that open() frees it on its return as well as on a
// throw.
struct AddressList {
    addrinfo* head = nullptr;
    ~AddressList()
    {
        if (head) ::freeaddrinfo(head);
    }
};

// What one look at the peer reads at most before the caller checks its
// deadline again: a peer that never stops sending holds no wait past it.
constexpr std::size_t kPeerBytesPerLook = 64 * 1024;

QString describeTimeout(const QString& host, int port, TcpConnection::Duration timeout)
{
    return QStringLiteral("Connection to %1:%2 timed out after %3 ms").arg(host).arg(port).arg(timeout.count());
}

}  // namespace

TcpConnection::~TcpConnection() { close(); }

void TcpConnection::close()
{
    if (fd_ >= 0) ::close(fd_);
    // Forgetting the number makes a second call harmless; the system may already have given the
    // same number to another file.
    fd_ = -1;
}

void TcpConnection::open(const QString& host, int port, Duration timeout)
{
    // An earlier connection is dropped even when the new arguments are then refused.
    close();
    peerClosed_ = false;
    if (host.trimmed().isEmpty()) throw PosError(QStringLiteral("No printer address given"));
    if (port < 1 || port > 65535) throw PosError(QStringLiteral("Invalid port: %1").arg(port));
    // One deadline is shared by all addresses: with 3000 ms given and 2000 used up by the first,
    // the next has 1000 left.
    const auto deadline = SteadyClock::now() + timeout;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    AddressList addresses;
    const QByteArray name = host.trimmed().toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (const int rc = ::getaddrinfo(name.constData(), service.constData(), &hints, &addresses.head); rc != 0) {
        throw PosError(QStringLiteral("Host not found: %1 (%2)").arg(host, QString::fromLocal8Bit(::gai_strerror(rc))));
    }

    QString lastError = describeTimeout(host, port, timeout);
    for (const addrinfo* a = addresses.head; a; a = a->ai_next) {
        // SOCK_NONBLOCK makes connect() return at once, which leaves the waiting to waitFor().
        // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errorText(errno);
            continue;
        }
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            // A connect() interrupted by a signal carries on in the background, so it is awaited
            // like one in progress and not called again.
            if (error == EINPROGRESS || error == EINTR) {
                const short events = waitFor(fd, POLLOUT, remainingMs(deadline));
                // A writable socket may also be a failed one; only a pending error of 0 means
                // connected, while a refusal shows here as ECONNREFUSED.
                error = events == 0 ? ETIMEDOUT : socketError(fd);
            }
        }
        if (error == 0) {
            fd_ = fd;
            return;
        }
        ::close(fd);
        // Each failure replaces the one before, so the error thrown at the end is that of the last
        // address tried.
        lastError = error == ETIMEDOUT ? describeTimeout(host, port, timeout) : errorText(error);
        if (remainingMs(deadline) == 0) break;
    }
    throw PosError(lastError);
}

void TcpConnection::writeAll(const QByteArray& bytes, Duration stall)
{
    if (fd_ < 0) throw PosError(QStringLiteral("Not connected"));
    qsizetype written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE
        // would by default end the process. A call may take only part of the bytes, hence the
        // running offset.
        const ssize_t n =
            ::send(fd_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written), MSG_NOSIGNAL);
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) failWith(errno);
        // Reached when the send buffer is full. The stall time starts afresh at each wait, so it
        // limits a standstill and not the whole transfer.
        const short events = waitFor(fd_, POLLOUT, static_cast<int>(stall.count()));
        if (events == 0) {
            throw PosError(QStringLiteral("The printer took no data for %1 ms (%2 of %3 bytes sent)")
                               .arg(stall.count())
                               .arg(written)
                               .arg(bytes.size()));
        }
        if (events & (POLLERR | POLLHUP)) {
            const int error = socketError(fd_);
            // A hang-up can come without a pending error; EPIPE then gives the exception a
            // meaningful text.
            failWith(error != 0 ? error : EPIPE);
        }
    }
}

void TcpConnection::flush(Duration stall)
{
    if (fd_ < 0) throw PosError(QStringLiteral("Not connected"));
#ifdef SIOCOUTQ
    // The send queue holds what the peer has not acknowledged yet.
    int pending = 0;
    if (::ioctl(fd_, SIOCOUTQ, &pending) != 0) return;
    auto lastProgress = SteadyClock::now();
    // An acknowledgement raises no poll event, so the wait is cut into 5 ms slices and the queue
    // is read again after each.
    while (pending > 0) {
        // Once the peer has closed its side there is nothing more to read.
        const short events = waitFor(fd_, peerClosed_ ? 0 : POLLIN, 5);
        if (events & POLLERR) failWith(socketError(fd_));
        // A peer that has only ended its own sending can still acknowledge, so peerClosed_ alone
        // does not stop the wait; the hang-up on top of it does.
        if ((events & POLLHUP) && peerClosed_) {
            throw PosError(QStringLiteral("Connection closed by the printer before it took every byte"));
        }
        if (events & (POLLIN | POLLHUP)) watchPeer(events);
        int now = 0;
        if (::ioctl(fd_, SIOCOUTQ, &now) != 0) return;
        // Only a shrinking queue counts as progress: from 5000 to 3000 bytes restarts the stall
        // time, staying at 3000 does not.
        if (now < pending) lastProgress = SteadyClock::now();
        pending = now;
        if (pending > 0 && SteadyClock::now() - lastProgress >= stall) {
            throw PosError(QStringLiteral("The printer did not acknowledge %1 bytes within %2 ms")
                               .arg(pending)
                               .arg(stall.count()));
        }
    }
#else
    (void)stall;
#endif
}

void TcpConnection::settle(Duration duration)
{
    if (fd_ < 0) throw PosError(QStringLiteral("Not connected"));
    const auto deadline = SteadyClock::now() + duration;
    while (!peerClosed_ && remainingMs(deadline) > 0) {
        const short events = waitFor(fd_, POLLIN, remainingMs(deadline));
        if (events == 0) return;
        if (events & POLLERR) failWith(socketError(fd_));
        watchPeer(events);
    }
}

void TcpConnection::watchPeer(short events)
{
    char scratch[4096];
    std::size_t taken = 0;
    // At full reads of 4096 bytes the limit is met after 16 rounds; what is left stays in the
    // socket for the next look.
    while (taken < kPeerBytesPerLook) {
        const ssize_t n = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0) {  // status bytes of the printer: not needed
            taken += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            peerClosed_ = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) failWith(errno);
        // Nothing is left to read and no end of stream was seen, yet poll() reported a hang-up, so
        // the connection is over.
        if (events & POLLHUP) throw PosError(QStringLiteral("Connection closed by the printer"));
        return;
    }
}
