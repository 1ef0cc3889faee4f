#pragma once

#include "core/clock_ring/card_number.h"
#include "core/clock_ring/clock_response.h"
#include "core/clock_ring/rgb_time.h"

#include <cstdint>
#include <vector>

using ClockBytes = std::vector<std::uint8_t>;

// The byte protocol of the clock-ring pad: the two request frames, the HID
// output report that carries one, and the replies. Pure computation.
class CardDeviceCodec {
public:
    CardDeviceCodec() = delete;

    // Size of the HID output report: the report id and 32 bytes.
    static constexpr std::size_t kReportSize = 33;

    // 0B 05 'R' red 'G' green 'B' blue checksum: 12 bytes, each time 16 bits big-endian.
    static ClockBytes encodeSetRgbTime(const RgbTime& time);
    // 08 'W' 'C' and the 4 card bytes, then the checksum: 8 bytes.
    static ClockBytes encodeWriteCard(const CardNumber& card);
    // Report id 0, the frame's length and the frame, cut or filled with zeros to 33 bytes.
    static ClockBytes toHidWrite(const ClockBytes& frame);
    // The reply in a raw input report. A reply starts with the number of bytes
    // that follow it, which keeps a checksum byte of 0x00 that the report's
    // zero padding would otherwise swallow; when that count does not fit the
    // report (or is 0), the trailing zeros are cut instead.
    static ClockBytes fromHidRead(const ClockBytes& report);
    // Never fails: every problem becomes a ClockDecodeError.
    static ClockResponse decodeFrame(const ClockBytes& reply);

private:
    // The sum of the bytes after the first, modulo 256, appended.
    static ClockBytes withChecksum(ClockBytes frame);
    // First position of the sequence, -1 when it does not occur.
    static int indexOfSeq(const ClockBytes& bytes, const ClockBytes& seq);
    static bool containsSeq(const ClockBytes& bytes, const ClockBytes& seq) { return indexOfSeq(bytes, seq) >= 0; }
    // Lower-case two-digit hexadecimal bytes separated by single spaces.
    static QString hex(const ClockBytes& bytes);
};
