/*
 * Builds the frames sent to the card device and turns its replies into typed responses. An
 * outgoing frame gets its checksum from withChecksum() and is then wrapped by toHidWrite() into a
 * report of fixed size. On the way back fromHidRead() cuts the padding off, and decodeFrame()
 * checks the sum before it looks for a known byte sequence.
 */
#include "core/clock_ring/card_device_codec.h"

#include <QStringList>
#include <algorithm>

namespace {

// Keeps bits 8 to 15 only, so with lowByte() a value from 0 to 65535 survives the split: 300
// becomes 1 and 44.
std::uint8_t highByte(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }
std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
// Joins two bytes, high one first: 1 and 44 give 300. There is no bounds check, so the caller
// makes sure that i + 1 is inside.
int wordAt(const ClockBytes& bytes, std::size_t i) { return bytes[i] * 256 + bytes[i + 1]; }

const ClockBytes kFailSeq{0x46, 0x41, 0x49, 0x4C};
const ClockBytes kRingTimeSeq{0x4F, 0x4B, 0x52};
const ClockBytes kCardSeq{0x4F, 0x4B, 0x52, 0x43};
const ClockBytes kOkSeq{0x4F, 0x4B};

// A ring-time reply: O K R, then R, G and B minutes (16 bits each, after a marker byte).
constexpr std::size_t kRingTimeReplyLength = 11;
// A card reply: O K R C and the 4 card bytes.
constexpr std::size_t kCardReplyLength = 8;

}  // namespace

ClockBytes CardDeviceCodec::withChecksum(ClockBytes frame)
{
    unsigned sum = 0;
    // Starts at 1 because the leading byte is not part of the sum. For 08 57 43 01 02 03 04 the
    // bytes after 08 add up to A4, which is appended.
    for (std::size_t i = 1; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(static_cast<std::uint8_t>(sum % 256));
    return frame;
}

ClockBytes CardDeviceCodec::encodeSetRgbTime(const RgbTime& time)
{
    return withChecksum({0x0B, 0x05, 0x52, highByte(time.red), lowByte(time.red), 0x47, highByte(time.green),
                         lowByte(time.green), 0x42, highByte(time.blue), lowByte(time.blue)});
}

ClockBytes CardDeviceCodec::encodeWriteCard(const CardNumber& card)
{
    ClockBytes frame{0x08, 0x57, 0x43};
    // The frame carries exactly four card bytes: a shorter number is filled up with 0, and further
    // bytes are ignored.
    for (std::size_t i = 0; i < 4; ++i) frame.push_back(i < card.bytes().size() ? card.bytes()[i] : 0);
    return withChecksum(std::move(frame));
}

ClockBytes CardDeviceCodec::toHidWrite(const ClockBytes& frame)
{
    ClockBytes body;
    // The report reads: a 0x00 byte, the frame's size, the frame, then zeros up to kReportSize.
    // The resize below would cut a frame longer than kReportSize - 2.
    body.push_back(static_cast<std::uint8_t>(frame.size() & 0xFF));
    body.insert(body.end(), frame.begin(), frame.end());
    body.resize(kReportSize - 1, 0x00);
    ClockBytes report(body.size() + 1, 0x00);
    std::copy(body.begin(), body.end(), report.begin() + 1);
    return report;
}

ClockBytes CardDeviceCodec::fromHidRead(const ClockBytes& report)
{
    // The first byte counts the bytes after it, so 5 keeps 6 bytes. A count of 0, or one that runs
    // past the report, falls back to trimming trailing zeros.
    if (!report.empty() && report[0] > 0 && std::size_t(report[0]) + 1 <= report.size())
        return ClockBytes(report.begin(), report.begin() + report[0] + 1);
    std::size_t end = report.size();
    while (end > 0 && report[end - 1] == 0x00) --end;
    return ClockBytes(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(end));
}

int CardDeviceCodec::indexOfSeq(const ClockBytes& bytes, const ClockBytes& seq)
{
    // Adding on the left avoids an unsigned subtraction that would wrap round when bytes is
    // shorter than seq.
    for (std::size_t i = 0; i + seq.size() <= bytes.size(); ++i) {
        if (std::equal(seq.begin(), seq.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i)))
            return static_cast<int>(i);
    }
    return -1;
}

QString CardDeviceCodec::hex(const ClockBytes& bytes)
{
    QStringList parts;
    for (const std::uint8_t b : bytes) parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

ClockResponse CardDeviceCodec::decodeFrame(const ClockBytes& reply)
{
    const std::size_t n = reply.size();
    if (n < 4) return ClockDecodeError{QStringLiteral("frame too short (%1 bytes)").arg(n)};

    unsigned sum = 0;
    // Leaves out the first byte, as withChecksum() does, and the last, which is the checksum
    // itself.
    for (std::size_t i = 1; i + 1 < n; ++i) sum += reply[i];
    sum %= 256;
    if (sum != reply[n - 1]) {
        return ClockDecodeError{QStringLiteral("bad checksum: got 0x%1 expected 0x%2")
                                    .arg(QString::number(reply[n - 1], 16), QString::number(sum, 16))};
    }

    if (containsSeq(reply, kFailSeq)) return ClockFail{};
    // O K R C is looked for before O K R, which it begins with: a card reply
    // long enough for the ring-time layout is still a card reply.
    const int card = indexOfSeq(reply, kCardSeq);
    // The length is counted from where the sequence was found, which keeps the reads at offsets 4
    // to 7 inside the reply.
    if (card >= 0 && n >= std::size_t(card) + kCardReplyLength) {
        const auto at = [&](std::size_t i) { return static_cast<int>(reply[std::size_t(card) + i]); };
        return ClockCardNumber{CardNumber({at(4), at(5), at(6), at(7)})};
    }
    const int ring = indexOfSeq(reply, kRingTimeSeq);
    if (ring >= 0 && n >= std::size_t(ring) + kRingTimeReplyLength) {
        const std::size_t p = std::size_t(ring);
        return ClockRgbTime{RgbTime{wordAt(reply, p + 3), wordAt(reply, p + 6), wordAt(reply, p + 9)}};
    }
    // Tested last because the card and ring-time sequences begin with the same two bytes; placed
    // earlier, it would swallow both replies.
    if (containsSeq(reply, kOkSeq)) return ClockOk{};
    return ClockDecodeError{QStringLiteral("unrecognized frame shape: %1").arg(hex(reply))};
}
