/*
 * Plays the clock pad and its HID library in memory, logging every call so that tests can check
 * order and counts. Calls arrive through a HidCalls object or a table of functions, and both end
 * in the same pad. init() loads the stale reports, write() checks and stores a frame and queues
 * the scripted reply, and read() hands the queue out one report at a time. The mutex guards the
 * logs and the queue; the script fields are plain members, to be set before the exchange that uses
 * them.
 */
#include "fake_clock_pad.h"

#include <algorithm>
#include <cstring>

namespace {

// The pad the stand-in library's table forwards to.
FakeClockPad* tablePad = nullptr;

// The sum leaves out the count byte at index 0 and wraps at 256: 03 4F 4B gets 0x9A, while 05 46
// 41 49 4C adds up to 0x11C and gets 0x1C.
ClockBytes checksummed(ClockBytes reply)
{
    unsigned sum = 0;
    for (std::size_t i = 1; i < reply.size(); ++i) sum += reply[i];
    reply.push_back(static_cast<std::uint8_t>(sum % 256));
    return reply;
}

// The pad's forwarding calls: the other pad the binding sees shares its script.
class ForwardingCalls final : public HidCalls {
public:
    explicit ForwardingCalls(FakeClockPad& pad) : pad_(pad) {}
    int init() override { return pad_.init(); }
    int exit() override { return pad_.exit(); }
    void* enumerate(std::uint16_t v, std::uint16_t p) override { return pad_.enumerate(v, p); }
    void freeEnumeration(void* d) override { pad_.freeEnumeration(d); }
    void* open(std::uint16_t v, std::uint16_t p, const wchar_t* s) override { return pad_.open(v, p, s); }
    int write(void* d, const unsigned char* b, std::size_t n) override { return pad_.write(d, b, n); }
    int read(void* d, unsigned char* b, std::size_t n) override { return pad_.read(d, b, n); }
    int setNonblocking(void* d, int n) override { return pad_.setNonblocking(d, n); }
    void close(void* d) override { pad_.close(d); }

private:
    // Not owned: the pad has to outlive every object that bindingCalls() hands out.
    FakeClockPad& pad_;
};

}  // namespace

void FakeClockPad::record(const std::string& call)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
}

std::vector<std::string> FakeClockPad::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

int FakeClockPad::count(const std::string& call) const
{
    // calls() takes the lock and returns a copy, so the counting itself runs without it.
    const auto all = calls();
    return static_cast<int>(std::count(all.begin(), all.end(), call));
}

std::vector<ClockBytes> FakeClockPad::frames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<std::size_t> FakeClockPad::readSizes() const
{
    std::lock_guard lock(mutex_);
    return readSizes_;
}

std::vector<std::size_t> FakeClockPad::writeSizes() const
{
    std::lock_guard lock(mutex_);
    return writeSizes_;
}

std::unique_ptr<HidCalls> FakeClockPad::bindingCalls() { return std::make_unique<ForwardingCalls>(*this); }

const FakeHidTable* FakeClockPad::table()
{
    // The lambdas capture nothing and find their pad through this pointer. The table is shared, so
    // the pad that called table() last gets the calls, even those made through a pointer handed
    // out earlier.
    tablePad = this;
    static const FakeHidTable forwarding{
        [] { return tablePad->init(); },
        [] { return tablePad->exit(); },
        [](unsigned short v, unsigned short p) { return tablePad->enumerate(v, p); },
        [](void* d) { tablePad->freeEnumeration(d); },
        [](unsigned short v, unsigned short p, const wchar_t* s) { return tablePad->open(v, p, s); },
        [](void* d, const unsigned char* b, std::size_t n) { return tablePad->write(d, b, n); },
        [](void* d, unsigned char* b, std::size_t n) { return tablePad->read(d, b, n); },
        [](void* d, int n) { return tablePad->setNonblocking(d, n); },
        [](void* d) { tablePad->close(d); },
    };
    return &forwarding;
}

int FakeClockPad::init()
{
    // record() locks mutex_ itself, so it has to come before the lock here; a non-recursive mutex
    // would deadlock the other way round.
    record("init");
    std::lock_guard lock(mutex_);
    // Each use starts from the scripted stale reports again, and replies left unread by the last
    // use are dropped.
    waiting_ = stale;
    written_ = false;
    return 0;
}

int FakeClockPad::exit()
{
    record("exit");
    return 0;
}

void* FakeClockPad::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    record("enumerate");
    // The address only has to be non-null; nothing is allocated, so freeEnumeration() has just the
    // call to log.
    return plugged && vendorId == 0x1A86 && productId == 0xE010 ? &devices_ : nullptr;
}

void FakeClockPad::freeEnumeration(void*) { record("free"); }

void* FakeClockPad::open(std::uint16_t vendorId, std::uint16_t productId, const wchar_t*)
{
    record("open");
    return plugged && openable && vendorId == 0x1A86 && productId == 0xE010 ? &handle_ : nullptr;
}

int FakeClockPad::setNonblocking(void*, int)
{
    record("nonblock");
    return 0;
}

void FakeClockPad::close(void*) { record("close"); }

ClockBytes FakeClockPad::replyTo(const ClockBytes& frame) const
{
    // ringTime indexes the frame up to byte 10 and so needs a set-time frame; a card frame has
    // only 8 bytes. zeroChecksum is spelled out, its sum being 0x4F + 0x4B + 0x66 = 0x100. never
    // falls through to an empty reply, which write() does not queue.
    switch (answer) {
        case Answer::ok:
            return checksummed({0x03, 0x4F, 0x4B});
        case Answer::fail:
            return checksummed({0x05, 0x46, 0x41, 0x49, 0x4C});
        case Answer::ringTime:
            // O K R and the R, G and B minutes of the set-time frame.
            return checksummed(
                {0x0C, 0x4F, 0x4B, 0x52, frame[3], frame[4], 0x47, frame[6], frame[7], 0x42, frame[9], frame[10]});
        case Answer::card:
            return checksummed({0x09, 0x4F, 0x4B, 0x52, 0x43, frame[3], frame[4], frame[5], frame[6]});
        case Answer::zeroChecksum:
            return {0x04, 0x4F, 0x4B, 0x66, 0x00};
        case Answer::allZero:
            return ClockBytes(64, 0x00);
        case Answer::never:
            break;
    }
    return {};
}

int FakeClockPad::write(void*, const unsigned char* data, std::size_t length)
{
    record("write");
    std::lock_guard lock(mutex_);
    // Logged before the checks, so refused writes are counted too.
    writeSizes_.push_back(length);
    if (writeFails) return -1;
    // A report is the id 0, the frame's length and the frame.
    if (length != CardDeviceCodec::kReportSize || data[0] != 0x00 || data[1] + 2u > length) return -1;
    // The count in data[1] drops the padding: a 12-byte frame in a 33-byte report is stored as 12
    // bytes.
    const ClockBytes frame(data + 2, data + 2 + data[1]);
    frames_.push_back(frame);
    written_ = true;
    emptyReadsLeft_ = lateBy;
    const ClockBytes reply = replyTo(frame);
    if (!reply.empty()) waiting_.push_back(reply);
    return static_cast<int>(length);
}

int FakeClockPad::read(void*, unsigned char* data, std::size_t length)
{
    record("read");
    std::function<void()> hook;
    int n = 0;
    {
        std::lock_guard lock(mutex_);
        readSizes_.push_back(length);
        // The delay counts only after a write, so stale reports are served at once. With lateBy at
        // 3, three reads return 0 and the fourth gets the front of the queue.
        if (written_ && emptyReadsLeft_ > 0) {
            --emptyReadsLeft_;
        } else if (!waiting_.empty()) {
            // The device's reports are 64 bytes: the reply and its zero padding.
            ClockBytes report = waiting_.front();
            waiting_.erase(waiting_.begin());
            report.resize(std::max<std::size_t>(report.size(), 64), 0x00);
            // A caller's shorter buffer gets a cut report, and the rest of it is lost.
            n = static_cast<int>(std::min(report.size(), length));
            std::memcpy(data, report.data(), std::size_t(n));
        }
        if (n == 0) hook = onEmptyRead;
    }
    // Called on a copy after the lock is released, so the hook may itself call into the pad.
    if (hook) hook();
    return n;
}
