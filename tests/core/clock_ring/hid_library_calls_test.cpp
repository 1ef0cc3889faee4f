#include "core/clock_ring/hid_library_calls.h"
#include "core/clock_ring/card_device_service.h"
#include "core/clock_ring/hid_api_unavailable.h"
#include "fake_clock_pad.h"

#include <QLibrary>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The stand-in hidapi libraries the tests build, the second without hid_read.
const QString kFakeHidapi = QStringLiteral(VAXEL_FAKE_HIDAPI);
const QString kFakeHidapiWithoutRead = QStringLiteral(VAXEL_FAKE_HIDAPI_NO_READ);

// Points a stand-in library at the pad.
void installPad(const QString& library, FakeClockPad& pad)
{
    // QLibrary's destructor does not unload, so the library stays in the process after this
    // function returns, and a later open of the same path meets the table installed here.
    QLibrary lib(library);
    // A failed ASSERT leaves only this function, not the test that called it, and it needs a
    // function that returns void.
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    using Install = void (*)(const FakeHidTable*);
    // The symbol is looked up by name and cast unchecked: the type must match the signature the
    // library exports.
    const auto install = reinterpret_cast<Install>(lib.resolve("fake_hid_install"));
    ASSERT_TRUE(install);
    install(pad.table());
}

// Runs one setRgbTime through a service of its own and waits up to 5 seconds in the event loop for
// the answer. A timeout gives a ClockDecodeError, so callers have a response to compare in either
// case.
ClockResponse exchangeThrough(const QString& library)
{
    CardDeviceService::Options options;
    options.source = [library] { return std::unique_ptr<HidCalls>(HidLibraryCalls::open({library})); };
    options.sleep = [](std::chrono::milliseconds) {};
    CardDeviceService service(std::move(options));
    QObject receiver;
    std::optional<ClockResponse> got;
    service.setRgbTime({5, 55, 0}, &receiver, [&](const ClockResponse& r) { got = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
    return got.value_or(ClockDecodeError{QStringLiteral("no answer in time")});
}

}  // namespace

// The first read comes before the write and takes what the pad still had waiting; the second
// fetches the reply.
TEST(HidLibraryCalls, TheLibraryRunsAnExchangeThroughItsSymbols)
{
    FakeClockPad pad;
    installPad(kFakeHidapi, pad);
    EXPECT_EQ(clockResponseText(exchangeThrough(kFakeHidapi)), "ClockOk()");
    EXPECT_EQ(pad.calls(),
              (std::vector<std::string>{"init", "open", "nonblock", "read", "write", "read", "close", "exit"}));
    EXPECT_EQ(pad.readSizes(), (std::vector<std::size_t>{64, 64}));
    EXPECT_EQ(pad.writeSizes(), std::vector<std::size_t>{33});

    // Presence through the library: the list is freed once, and only when there is one.
    auto api = HidApi::load([] { return std::unique_ptr<HidCalls>(HidLibraryCalls::open({kFakeHidapi})); });
    EXPECT_TRUE(api->isPresent());
    pad.plugged = false;
    EXPECT_FALSE(api->isPresent());
    EXPECT_EQ(pad.count("enumerate"), 2);
    EXPECT_EQ(pad.count("free"), 1);
    api->dispose();

    // A device closes once however often it is closed.
    pad.plugged = true;
    auto reopened = HidApi::load([] { return std::unique_ptr<HidCalls>(HidLibraryCalls::open({kFakeHidapi})); });
    std::optional<HidDevice> device = reopened->open();
    ASSERT_TRUE(device);
    // The exchange at the top of this test has closed the pad already, so the count is compared
    // with its value here and not with 1.
    const int closedBefore = pad.count("close");
    device->close();
    device->close();
    device.reset();
    EXPECT_EQ(pad.count("close"), closedBefore + 1);
}

TEST(HidLibraryCalls, AMissingLibraryOrSymbolIsReported)
{
    try {
        HidLibraryCalls::open({QStringLiteral("libvaxel-no-hid-a.so.0"), QStringLiteral("libvaxel-no-hid-b.so.0")});
        FAIL() << "a missing library loaded";
    } catch (const HidApiUnavailable& e) {
        EXPECT_EQ(e.toText(),
                  "HidApiUnavailable: hidapi not found (tried: libvaxel-no-hid-a.so.0, libvaxel-no-hid-b.so.0)");
    }
    // The first name that loads is the one used.
    EXPECT_NO_THROW(HidLibraryCalls::open({kFakeHidapi, QStringLiteral("libvaxel-no-hid-a.so.0")}));
    EXPECT_EQ(HidLibraryCalls::defaultNames(),
              (QStringList{QStringLiteral("libhidapi-hidraw.so.0"), QStringLiteral("libhidapi-libusb.so.0")}));

    // Without hid_read the exchange fails at its first read, and still closes the pad and shuts hidapi down.
    FakeClockPad pad;
    installPad(kFakeHidapiWithoutRead, pad);
    const ClockResponse response = exchangeThrough(kFakeHidapiWithoutRead);
    ASSERT_TRUE(std::holds_alternative<ClockDecodeError>(response));
    // Only the start of the message is fixed; the rest may differ.
    EXPECT_TRUE(std::get<ClockDecodeError>(response).message.startsWith("symbol hid_read not found"))
        << clockResponseText(response).toStdString();
    // Init, open and nonblock got through before the error, so a library without a symbol still
    // opens and fails only where that symbol is first needed.
    EXPECT_EQ(pad.calls(), (std::vector<std::string>{"init", "open", "nonblock", "close", "exit"}));
}
