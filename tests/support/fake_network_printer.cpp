/*
 * Runs a scripted TCP server with one polling thread that accepts, reads and closes connections,
 * while further threads may stream bytes back; NeverAnswer mode runs no thread at all. The client
 * list belongs to the polling thread until it is joined. What tests look at sits in connection
 * records under a mutex, with a condition variable to announce changes. Records are only ever
 * appended, so an index names the same connection for good. Behaviour must be set before start(),
 * as those settings are read without the lock.
 */
#include "fake_network_printer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <sys/time.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

FakeNetworkPrinter::FakeNetworkPrinter(Mode mode) : mode_(mode) {}

FakeNetworkPrinter::~FakeNetworkPrinter()
{
    // The polling thread goes first: after the join nothing can add to the clients or chatters
    // that the loops below walk through.
    if (thread_.joinable()) {
        const char stop = 'x';
        (void)!::write(wakeFds_[1], &stop, 1);
        thread_.join();
    }
    // The flag ends a streaming loop between sends, and the shutdown wakes a blocked one. The
    // descriptor is closed only after the join, so the thread cannot use a number the system has
    // given out again.
    stopping_ = true;
    for (auto& c : chatters_) {
        ::shutdown(c.fd, SHUT_RDWR);
        c.thread.join();
        ::close(c.fd);
    }
    for (const auto& c : clients_) ::close(c.fd);
    for (int fd : {listenFd_, fillerFd_, wakeFds_[0], wakeFds_[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

void FakeNetworkPrinter::dropConnection(int n, qsizetype afterBytes)
{
    dropIndex_ = n - 1;
    dropAfter_ = afterBytes;
}

void FakeNetworkPrinter::refuseAfter(int n) { refuseAfter_ = n; }

int FakeNetworkPrinter::closedPort()
{
    FakeNetworkPrinter gone;
    gone.start();
    // The port is read before the destructor closes the listener.
    return gone.port();
}

void FakeNetworkPrinter::start()
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("cannot open a socket");
    // Set before listen() so that the accepted sockets inherit the small buffer.
    if (mode_ == Mode::NeverRead) {
        const int small = 4096;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in address = loopback(0);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::listen(listenFd_, mode_ == Mode::NeverAnswer ? 0 : 16) != 0) throw std::runtime_error("cannot listen");

    if (mode_ == Mode::NeverAnswer) {
        // One connection fills the queue of a listener that never accepts;
        // the system then ignores every further connect.
        fillerFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in target = loopback(port_);
        ::connect(fillerFd_, reinterpret_cast<sockaddr*>(&target), sizeof target);
        // The connect is non-blocking, so wait up to 2 seconds for it to finish before a test
        // makes its own.
        pollfd p{fillerFd_, POLLOUT, 0};
        if (::poll(&p, 1, 2000) != 1) throw std::runtime_error("the queue of the listener could not be filled");
        return;
    }
    if (::pipe2(wakeFds_, O_CLOEXEC) != 0) throw std::runtime_error("cannot open a pipe");
    thread_ = std::thread([this] { run(); });
}

void FakeNetworkPrinter::run()
{
    for (;;) {
        // Slot 0 is the wake pipe, slot 1 the listener while it is open, then come the clients.
        // The list is rebuilt each round, as the listener and the clients can change.
        std::vector<pollfd> fds{{wakeFds_[0], POLLIN, 0}};
        if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
        const std::size_t firstClient = fds.size();
        if (mode_ != Mode::NeverRead) {
            for (const auto& c : clients_) fds.push_back({c.fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) return;
        if (listenFd_ >= 0 && fds[1].revents) accept();
        // Clients in the order polled; those that are gone are removed.
        std::vector<Client> still;
        // accept() may just have added a client that was not in this poll. Its slot lies past the
        // end of fds, so it is kept unread until the next round.
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            const std::size_t slot = firstClient + i;
            const bool polled = slot < fds.size() && fds[slot].fd == clients_[i].fd;
            if (polled && fds[slot].revents && !read(clients_[i])) continue;
            still.push_back(clients_[i]);
        }
        clients_ = std::move(still);
    }
}

void FakeNetworkPrinter::accept()
{
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex_);
        Connection c;
        c.accepted = SteadyClock::now();
        connections_.push_back(c);
        index = connections_.size() - 1;
    }
    Client client{fd, index};
    if (chatter_) {
        // A descriptor of its own, so that the listener may close the
        // client's while the stream still runs.
        const int own = ::dup(fd);
        if (own >= 0) chatters_.push_back({own, std::thread([this, own, index] { chatter(own, index); })});
    }
    // With refuseAfter(2) the second connection has index 1, and 1 + 1 reaches 2. run() then
    // leaves the listener out of its poll.
    if (refuseAfter_ >= 0 && static_cast<int>(index) + 1 >= refuseAfter_) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    // A drop at 0 bytes is done here, since read() would ask recv for 0 bytes and take the 0
    // returned for a client that left.
    if (static_cast<int>(index) == dropIndex_ && dropAfter_ == 0) {
        end(client, true);
        return;
    }
    clients_.push_back(client);
    changed_.notify_all();
}

bool FakeNetworkPrinter::read(Client& client)
{
    char buffer[65536];
    qsizetype want = sizeof buffer;
    const bool dropping = static_cast<int>(client.index) == dropIndex_;
    if (dropping) {
        std::lock_guard lock(mutex_);
        // Never read beyond the drop point: with dropAfter_ 10 and 6 bytes recorded, want is 4.
        want = std::min<qsizetype>(want, dropAfter_ - connections_[client.index].bytes.size());
    }
    const ssize_t n = ::recv(client.fd, buffer, static_cast<size_t>(want), 0);
    if (n <= 0) {
        end(client, false);
        return false;
    }
    bool reached = false;
    {
        std::lock_guard lock(mutex_);
        auto& c = connections_[client.index];
        c.bytes.append(buffer, n);
        c.lastByte = SteadyClock::now();
        reached = dropping && c.bytes.size() >= dropAfter_;
    }
    if (reached) {
        end(client, true);
        return false;
    }
    return true;
}

void FakeNetworkPrinter::chatter(int fd, std::size_t index)
{
    // Large blocking writes from a buffer as large: the client's side of the
    // connection is never found empty while it reads.
    const int large = 8 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &large, sizeof large);
    const timeval wake{0, 200000};  // to look at the end every 200 ms
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wake, sizeof wake);
    const std::vector<char> status(static_cast<std::size_t>(large), '\x12');
    const auto until = SteadyClock::now() + kChatterFor;
    while (!stopping_ && SteadyClock::now() < until) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(fd, status.data(), status.size(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return;
        std::lock_guard lock(mutex_);
        // The record is reached by index under the lock, since a new connection can move the
        // vector's storage.
        connections_[index].sentBack += n;
    }
}

void FakeNetworkPrinter::end(Client& client, bool reset)
{
    if (reset) {
        // Closing with lingering off resets the connection.
        const linger off{1, 0};
        ::setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    }
    ::close(client.fd);
    {
        std::lock_guard lock(mutex_);
        auto& c = connections_[client.index];
        c.dropped = reset;
        c.ended = true;
        c.endedAt = SteadyClock::now();
    }
    changed_.notify_all();
}

std::vector<FakeNetworkPrinter::Connection> FakeNetworkPrinter::connections() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

bool FakeNetworkPrinter::waitForEnded(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // wait_for tests the condition before sleeping too, so connections that ended earlier count
    // and a count of 0 succeeds at once. On time-out the result is that of a last test.
    return changed_.wait_for(lock, timeout, [&] {
        std::size_t ended = 0;
        for (const auto& c : connections_) ended += c.ended ? 1 : 0;
        return ended >= count;
    });
}
