#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// A blocking TCP client connection with time-outs on every wait, for
// printers. Each step throws PosError with an English reason ("Connection
// refused", "Connection reset by peer", a time-out) when it fails.
//
// Threads: one connection is used by one thread at a time; it blocks, so it
// is never used on the UI thread.
class TcpConnection {
public:
    using Duration = std::chrono::milliseconds;

    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Connects to the host (an address or a name) and port, trying each
    // address of the host until one answers; gives up when none has within
    // the time-out, counted from the call.
    void open(const QString& host, int port, Duration timeout);
    // Writes every byte; fails when the peer resets the connection or no
    // byte can be written for the stall time-out.
    void writeAll(const QByteArray& bytes, Duration stall);
    // Waits until the peer has acknowledged every byte written; fails on a
    // reset or when no more bytes are acknowledged for the stall time-out,
    // whatever the peer sends back meanwhile.
    void flush(Duration stall);
    // Keeps the connection open for the duration so that the peer can take
    // the bytes, and not longer, whatever the peer sends back; returns early
    // when the peer closes it in order, fails when the peer resets it (it
    // dropped bytes it had not read).
    void settle(Duration duration);
    // Closes at once (idempotent).
    void close();

    bool isOpen() const { return fd_ >= 0; }

private:
    // Reads what the peer sent (and drops it), a bounded amount at a time so
    // that the caller's deadline holds whatever the peer sends; notes an
    // orderly close, throws when the peer reset the connection.
    void watchPeer(short events);

    int fd_ = -1;
    bool peerClosed_ = false;
};
