#include "core/clock_ring/card_device_codec.h"
#include "core/clock_ring/clock_device_status.h"
#include "core/clock_ring/ring_issuance.h"

#include <gtest/gtest.h>

namespace {

ClockBytes bytesOf(std::initializer_list<int> values)
{
    ClockBytes bytes;
    for (const int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

ClockBytes withZeros(ClockBytes bytes, std::size_t size)
{
    bytes.resize(size, 0x00);
    return bytes;
}

}  // namespace

TEST(CardDeviceCodec, FramesAndReports)
{
    const ClockBytes setTime = bytesOf({0x0B, 0x05, 0x52, 0x00, 0x05, 0x47, 0x00, 0x37, 0x42, 0x00, 0x00, 0x1C});
    EXPECT_EQ(CardDeviceCodec::encodeSetRgbTime({5, 55, 0}), setTime);
    EXPECT_EQ(CardDeviceCodec::encodeSetRgbTime({0, 1, 0}),
              bytesOf({0x0B, 0x05, 0x52, 0x00, 0x00, 0x47, 0x00, 0x01, 0x42, 0x00, 0x00, 0xE1}));
    // Only the low 16 bits of a phase go out.
    EXPECT_EQ(CardDeviceCodec::encodeSetRgbTime({0x10005, 55, 0}), setTime);

    ClockBytes report = bytesOf({0x00, 0x0C});
    report.insert(report.end(), setTime.begin(), setTime.end());
    EXPECT_EQ(CardDeviceCodec::toHidWrite(setTime), withZeros(report, 33));

    const ClockBytes card = bytesOf({0x08, 0x57, 0x43, 0x00, 0x00, 0x00, 0x01, 0x9B});
    EXPECT_EQ(CardDeviceCodec::encodeWriteCard(CardNumber::fromInt(1)), card);
    EXPECT_EQ(CardDeviceCodec::toHidWrite(card),
              withZeros(bytesOf({0x00, 0x08, 0x08, 0x57, 0x43, 0x00, 0x00, 0x00, 0x01, 0x9B}), 33));
    // A frame too long for the report is cut to it.
    EXPECT_EQ(CardDeviceCodec::toHidWrite(ClockBytes(40, 0x11)).size(), 33u);
}

TEST(CardDeviceCodec, RepliesDecode)
{
    struct Case {
        const char* what;
        ClockBytes report;  // as read: the reply and, where given, the report's zero padding
        QString decoded;
    };
    const std::vector<Case> cases{
        {"ok", bytesOf({0x03, 0x4F, 0x4B, 0x9A}), "ClockOk()"},
        {"bad checksum", bytesOf({0x03, 0x4F, 0x4B, 0x9B}), "ClockDecodeError(bad checksum: got 0x9b expected 0x9a)"},
        {"fail", bytesOf({0x05, 0x46, 0x41, 0x49, 0x4C, 0x1C}), "ClockFail()"},
        {"ring time", bytesOf({0x0C, 0x4F, 0x4B, 0x52, 0x00, 0x05, 0x47, 0x00, 0x37, 0x42, 0x00, 0x00, 0xB1}),
         "ClockRgbTime(RgbTime(R:5 G:55 B:0 minutes))"},
        {"card", bytesOf({0x09, 0x4F, 0x4B, 0x52, 0x43, 0x00, 0x00, 0x00, 0x01, 0x30}),
         "ClockCardNumber(CardNumber(0x00000001))"},
        // O K R C is read before O K R: a card reply long enough for a ring time stays a card.
        {"long card reply", bytesOf({0x0C, 0x4F, 0x4B, 0x52, 0x43, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x00, 0x00, 0x5C}),
         "ClockCardNumber(CardNumber(0x0000012C))"},
        {"all zero report", ClockBytes(64, 0x00), "ClockDecodeError(frame too short (0 bytes))"},
        {"two bytes", bytesOf({0x4F, 0x4B}), "ClockDecodeError(frame too short (2 bytes))"},
        {"fail before ok", bytesOf({0x07, 0x4F, 0x4B, 0x46, 0x41, 0x49, 0x4C, 0xB6}), "ClockFail()"},
        {"unknown shape", bytesOf({0x03, 0x4E, 0x4F, 0x9D}), "ClockDecodeError(unrecognized frame shape: 03 4e 4f 9d)"},
        // The count in the first byte keeps a checksum of 0x00 that the padding would swallow.
        {"zero checksum", withZeros(bytesOf({0x04, 0x4F, 0x4B, 0x66, 0x00}), 64), "ClockOk()"},
        {"padded ok", withZeros(bytesOf({0x03, 0x4F, 0x4B, 0x9A}), 64), "ClockOk()"},
        // A count that does not fit the report: the trailing zeros are cut.
        {"count beyond the report", bytesOf({0x40, 0x4F, 0x4B, 0x9A, 0x00}), "ClockOk()"},
    };
    for (const Case& c : cases) {
        const ClockResponse r = CardDeviceCodec::decodeFrame(CardDeviceCodec::fromHidRead(c.report));
        EXPECT_EQ(clockResponseText(r), c.decoded) << c.what;
    }
}

TEST(CardDeviceCodec, Records)
{
    EXPECT_EQ(CardNumber::fromInt(300).hex(), "0000012C");
    EXPECT_EQ(CardNumber::fromInt(0xA1B2C3D4).toInt(), 0xA1B2C3D4u);
    EXPECT_EQ(CardNumber({256 + 1, 2, 3, 4}), CardNumber({1, 2, 3, 4}));
    EXPECT_EQ(RgbTime({1, 2, 3}).toText(), "RgbTime(R:1 G:2 B:3 minutes)");

    struct Split {
        int total, warning;
        RgbTime expected;
    };
    for (const Split& s : std::vector<Split>{{60, 5, {5, 55, 0}}, {60, 90, {60, 0, 0}}, {30, 0, {0, 30, 0}}}) {
        EXPECT_EQ(minutesToRgb(s.total, s.warning), s.expected) << s.total << " " << s.warning;
    }

    const ClockDeviceStatus shown = ClockDeviceStatus{}.copyWith(true, QStringLiteral("Set time: OK"), true);
    EXPECT_EQ(shown.copyWith(false).lastMessage, "Set time: OK");  // a message is never cleared
    EXPECT_TRUE(shown.copyWith(false).libraryAvailable);

    RingIssuance ring{2, 2, 55, 5};
    ring.status = RingIssuanceStatus::failed;
    EXPECT_EQ(ring.toJson().dump(),
              R"({"person_index":2,"card_number":2,"green_minutes":55,"red_minutes":5,"status":"failed"})");
}
