#pragma once

#include "core/clock_ring/card_device_codec.h"
#include "core/clock_ring/hid_calls.h"
#include "fake_hidapi/fake_hid_table.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A clock-ring pad played behind the hidapi calls: it parses each written
// report with the codec and answers from its script. Also offered as the
// call table of the stand-in hidapi library (table()).
class FakeClockPad final : public HidCalls {
public:
    enum class Answer {
        ok,            // 03 'O' 'K' checksum
        fail,          // 'F' 'A' 'I' 'L'
        ringTime,      // O K R and the minutes written
        card,          // O K R C and the card written
        never,         // no reply at all
        zeroChecksum,  // an O K reply whose checksum byte is 0x00
        allZero,       // a report of zero bytes only
    };

    // The script.
    bool plugged = true;
    bool openable = true;
    bool writeFails = false;
    Answer answer = Answer::ok;
    int lateBy = 0;                 // reads that find nothing before the reply
    std::vector<ClockBytes> stale;  // reports waiting before the write
    std::function<void()> onEmptyRead;

    // What happened, in order: "init", "exit", "enumerate", "free", "open",
    // "nonblock", "write", "read", "close".
    std::vector<std::string> calls() const;
    int count(const std::string& call) const;
    std::vector<ClockBytes> frames() const;  // the frames parsed from the written reports
    std::vector<std::size_t> readSizes() const;
    std::vector<std::size_t> writeSizes() const;

    // The calls as a HidSource gives them; the pad outlives what it gives.
    std::unique_ptr<HidCalls> bindingCalls();
    // The table the stand-in library forwards to: this pad.
    const FakeHidTable* table();

    int init() override;
    int exit() override;
    void* enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    void freeEnumeration(void* devices) override;
    void* open(std::uint16_t vendorId, std::uint16_t productId, const wchar_t* serialNumber) override;
    int write(void* device, const unsigned char* data, std::size_t length) override;
    int read(void* device, unsigned char* data, std::size_t length) override;
    int setNonblocking(void* device, int nonblock) override;
    void close(void* device) override;

private:
    void record(const std::string& call);
    ClockBytes replyTo(const ClockBytes& frame) const;

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<ClockBytes> frames_;
    std::vector<std::size_t> readSizes_;
    std::vector<std::size_t> writeSizes_;
    std::vector<ClockBytes> waiting_;  // reports the next reads return
    int emptyReadsLeft_ = 0;
    bool written_ = false;
    int handle_ = 0;
    int devices_ = 0;
};
