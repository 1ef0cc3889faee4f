#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A TCP listener on 127.0.0.1 (a free port) playing a network printer in
// tests. It records every connection it accepts and the bytes it read from
// it. Besides taking everything, it can reset chosen connections after some
// bytes, stop listening after some connections (later connects are refused),
// never answer a connect, or accept and never read, and it can stream status
// bytes back without pause. Set the behaviour, then start(); the destructor
// stops it.
class FakeNetworkPrinter {
public:
    enum class Mode {
        Accept,       // accepts and reads everything
        NeverAnswer,  // listens with a full queue: connects hang
        NeverRead,    // accepts, never reads (with a small receive buffer)
    };

    struct Connection {
        QByteArray bytes;
        bool dropped = false;  // reset by this printer
        bool ended = false;    // closed by the client, or dropped
        std::chrono::steady_clock::time_point accepted;
        std::chrono::steady_clock::time_point lastByte;
        std::chrono::steady_clock::time_point endedAt;
        qint64 sentBack = 0;  // status bytes the client took
    };

    explicit FakeNetworkPrinter(Mode mode = Mode::Accept);
    ~FakeNetworkPrinter();
    FakeNetworkPrinter(const FakeNetworkPrinter&) = delete;
    FakeNetworkPrinter& operator=(const FakeNetworkPrinter&) = delete;

    // Connection n (counted from 1) is reset once it has sent afterBytes.
    void dropConnection(int n, qsizetype afterBytes = 0);
    // After n accepted connections the listener closes.
    void refuseAfter(int n);
    // Every connection gets status bytes back, as fast as the client takes
    // them, from a thread of its own, until the client goes or kChatterFor
    // has passed.
    void chatterBack() { chatter_ = true; }
    static constexpr std::chrono::seconds kChatterFor{20};

    void start();
    int port() const { return port_; }

    // A port of 127.0.0.1 where nothing listens (the one a stopped listener
    // had), so that connects to it are refused.
    static int closedPort();

    std::vector<Connection> connections() const;
    // Waits (bounded) until count connections have ended.
    bool waitForEnded(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Client {
        int fd;
        std::size_t index;
    };

    void run();
    void accept();
    // False when the client is gone.
    bool read(Client& client);
    void end(Client& client, bool reset);
    // Streams status bytes into fd (a descriptor of its own) for connection index.
    void chatter(int fd, std::size_t index);

    const Mode mode_;
    int listenFd_ = -1;
    int fillerFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    int port_ = 0;
    int dropIndex_ = -1;
    qsizetype dropAfter_ = 0;
    int refuseAfter_ = -1;
    bool chatter_ = false;
    std::vector<Client> clients_;
    std::thread thread_;
    struct Chatter {
        int fd;
        std::thread thread;
    };
    std::vector<Chatter> chatters_;  // added by the listener's thread only
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Connection> connections_;
};
