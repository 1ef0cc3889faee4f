/*
 * Exercises SecureStore's file backend and its choice between that and the desktop's Secret
 * Service. The file tests make a TempDataFolder before any store, then check the permissions and
 * values that reach the disk, and that a damaged file stays as it was, byte for byte. The
 * detection tests steer the choice through environment variables, which ScopedEnv puts back, and
 * through a PrivateBus that plays a desktop session. They also limit the time taken, because a bus
 * may not reply at all.
 */
#include "core/common/secure_store.h"
#include "core/common/pos_error.h"
#include "support/log_capture.h"
#include "support/temp_data_folder.h"
#include "support/test_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Sets or clears environment variables for one scope.
class ScopedEnv {
public:
    // Keeps the pointer, not a copy of the name, so the name must outlive the object; string
    // literals do. With set false the variable is cleared and value is ignored.
    ScopedEnv(const char* name, const QByteArray& value, bool set = true) : name_(name)
    {
        // qgetenv gives an empty array both for a missing variable and for an empty one, so
        // whether it was set is kept apart.
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (set) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // A copy would restore the old value a second time, perhaps in the middle of another scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_ = false;
};

// Masking a file's permissions with this leaves nothing when neither the group nor others have any
// access.
constexpr QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

TEST(SecureStore, FileBackendKeepsSecretsReadableOnlyByTheUser)
{
    TempDataFolder folder;
    const QString path = SecureStore::defaultFilePath();
    LogCapture log;
    {
        // This store is gone before the next one is made, so the second has to find the secrets in
        // the file. The non-ASCII value also shows that the text survives the trip to disk.
        SecureStore store(SecureStore::Backend::File);
        EXPECT_EQ(store.filePath(), path);
        EXPECT_EQ(store.read("auth_token"), std::nullopt);
        store.write("auth_token", "tok-1");
        store.write("store_server_device_token", QString::fromUtf8("جهاز-2"));
        // Writing a key again replaces its value: the reads below expect tok-3, not tok-1.
        store.write("auth_token", "tok-3");
    }
    EXPECT_EQ(QFile::permissions(path) & kOthersAccess, QFileDevice::Permissions());
    // The folder is checked too, since write access to it would let others replace the file.
    EXPECT_EQ(QFile::permissions(QFileInfo(path).absolutePath()) & kOthersAccess, QFileDevice::Permissions());

    SecureStore again(SecureStore::Backend::File);
    EXPECT_EQ(again.read("auth_token"), "tok-3");
    EXPECT_EQ(again.read("store_server_device_token"), QString::fromUtf8("جهاز-2"));
    again.remove("auth_token");
    // Removing a key that is not there is no error and leaves the other secrets alone.
    again.remove("never-there");
    EXPECT_EQ(again.read("auth_token"), std::nullopt);
    EXPECT_EQ(again.read("store_server_device_token"), QString::fromUtf8("جهاز-2"));

    // One warning per store, and never a secret in the log.
    int warnings = 0;
    for (const auto& line : log.lines()) {
        EXPECT_FALSE(line.contains("tok-")) << line.toStdString();
        if (line.startsWith(QStringLiteral("⚠️ SecureStore:"))) ++warnings;
    }
    EXPECT_EQ(warnings, 2);
}

TEST(SecureStore, LoosenedPermissionsAreTightenedOnRead)
{
    TempDataFolder folder;
    SecureStore store(SecureStore::Backend::File);
    store.write("k", "v");
    // Owner read and write plus read for everyone else, that is mode 0644, as a careless copy or
    // restore might leave it. The read below must still give the value and also take the extra
    // bits away.
    ASSERT_TRUE(QFile::setPermissions(store.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(store.read("k"), "v");
    EXPECT_EQ(QFile::permissions(store.filePath()) & kOthersAccess, QFileDevice::Permissions());
}

TEST(SecureStore, ADamagedFileFailsLoudlyAndIsNotOverwritten)
{
    TempDataFolder folder;
    SecureStore store(SecureStore::Backend::File);
    QDir().mkpath(QFileInfo(store.filePath()).absolutePath());
    {
        QFile f(store.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // JSON that breaks off inside a string, as after an interrupted write, so it cannot be
        // parsed.
        f.write("{\"auth_token\": \"tok");
    }
    EXPECT_THROW((void)store.read("auth_token"), PosError);
    // Even a write to another key has to fail: starting again from an empty set would wipe out
    // whatever could still be rescued from the file.
    EXPECT_THROW(store.write("other", "x"), PosError);
    EXPECT_THROW(store.remove("auth_token"), PosError);
    EXPECT_EQ(TestFiles::read(store.filePath()), "{\"auth_token\": \"tok");
    try {
        store.write("other", "x");
    } catch (const PosError& e) {
        // The message must not quote the file's text. As "auth_token" holds "tok" as well, this
        // check also fails if the key is named.
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("tok")) << e.what();
    }
}

TEST(SecureStore, VerifyNamesADamagedFileAndWhatToDoAndLeavesTheFile)
{
    TempDataFolder folder;
    SecureStore store(SecureStore::Backend::File);
    EXPECT_NO_THROW(store.verify());  // no file yet: no secrets
    const QByteArray damaged = "{\"auth_token\": \"tok";
    ASSERT_TRUE(TestFiles::write(store.filePath(), damaged));
    try {
        store.verify();
        // Reached only if verify returns without throwing.
        ADD_FAILURE() << "verified";
    } catch (const PosError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("The secure store ") + store.filePath() +
                                           QStringLiteral(" is damaged (")))
            << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("start the program again"))) << e.what();
        // The leading quote mark limits this check to the start of the stored value; the key
        // "auth_token" would not match it.
        EXPECT_FALSE(e.message().contains(QStringLiteral("\"tok"))) << e.what();
    }
    EXPECT_EQ(TestFiles::read(store.filePath()), damaged);
}

TEST(SecureStore, EnvironmentChoosesTheFileBackend)
{
    TempDataFolder folder;
    ScopedEnv forced("VAXEL_SECURE_STORE", "file");
    EXPECT_EQ(SecureStore().backend(), SecureStore::Backend::File);
}

TEST(SecureStore, WithoutASessionBusTheFileIsChosenAtOnce)
{
    TempDataFolder folder;
    ScopedEnv forced("VAXEL_SECURE_STORE", {}, false);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", {}, false);
    // D-Bus clients can fall back to a socket in the runtime folder when no address is set, so
    // that is pointed at the temporary folder, away from a real session's bus.
    ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path().toUtf8());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(SecureStore::secretServiceAvailable());
    EXPECT_EQ(SecureStore().backend(), SecureStore::Backend::File);
    // The one limit, in milliseconds, covers both the direct question and the one made while
    // constructing a store.
    EXPECT_LT(timer.elapsed(), 500);
}

// A private session bus of our own for one test. It can offer a Secret Service
// to activate (never started: only its name is listed), or be mute: its policy
// lets no reply through, so every call waits for the bus library's time-out.
class PrivateBus {
public:
    enum class Kind { Plain, OffersSecretService, Mute };

    // Starts the daemon and waits for its address. Every step that fails returns early and leaves
    // address_ empty, so a caller must check address() before using the bus.
    PrivateBus(const QString& folder, Kind kind)
    {
        const bool offersSecretService = kind == Kind::OffersSecretService;
        const QString policy = kind == Kind::Mute ? QStringLiteral("<allow send_destination=\"*\"/><allow own=\"*\"/>")
                                                  : QStringLiteral(
                                                        "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/>");
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) return;
        // The folder is made for each kind and named in the configuration; without a service file
        // in it the bus has nothing to activate.
        const QString services = folder + "/services";
        QDir().mkpath(services);
        if (offersSecretService) {
            QFile f(services + "/org.freedesktop.secrets.service");
            if (!f.open(QIODevice::WriteOnly)) return;
            // The program named here exits at once, so the name would stay without an owner even
            // if the bus did run it.
            f.write("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n");
        }
        const QString config = folder + "/bus.conf";
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly)) return;
        // The three-argument form of arg fills all places in one pass, so a percent sign in a path
        // is not taken for a place to fill.
        f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                               "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                               "<servicedir>%2</servicedir><auth>EXTERNAL</auth>"
                               "<policy context=\"default\">%3</policy></busconfig>")
                    .arg(folder, services, policy)
                    .toUtf8());
        f.close();
        // The daemon prints its address and a line end on standard output. Without forking it
        // stays our child process, which the destructor can then kill.
        process_.start(daemon, {"--config-file=" + config, "--print-address", "--nofork", "--nopidfile"});
        if (!process_.waitForStarted(5000)) return;
        const QDeadlineTimer deadline(5000);
        // The address can arrive in pieces, and only the line end tells that it is whole. The wait
        // is at least 1 ms, should the deadline run out between the check and the call.
        while (!address_.contains('\n') && !deadline.hasExpired()) {
            process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            address_ += process_.readAllStandardOutput();
        }
        // A part of an address is useless to a client, so without the line end it counts as a
        // failed start.
        address_ = address_.contains('\n') ? address_.trimmed() : QByteArray();
    }
    ~PrivateBus()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QByteArray address() const { return address_; }

private:
    QProcess process_;
    QByteArray address_;
};

TEST(SecureStore, DetectionAsksTheSessionBusAndAnswersQuickly)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    struct Case {
        const char* name;
        PrivateBus::Kind kind;
        bool available;
    };
    const Case cases[] = {
        {"no Secret Service", PrivateBus::Kind::Plain, false},
        {"Secret Service offered", PrivateBus::Kind::OffersSecretService, true},
        {"bus never answers", PrivateBus::Kind::Mute, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder folder;
        // Made after the folder and so destroyed before it: the daemon has ended by the time its
        // socket and configuration are removed.
        PrivateBus bus(folder.path(), c.kind);
        ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";
        ScopedEnv forced("VAXEL_SECURE_STORE", {}, false);
        ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.address());
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(SecureStore::secretServiceAvailable(), c.available);
        // The case that matters is the mute bus, where a call left to the usual D-Bus time-out
        // would take some 25 seconds.
        EXPECT_LT(timer.elapsed(), 3000);
        if (!c.available) {
            EXPECT_EQ(SecureStore().backend(), SecureStore::Backend::File);
        }
    }
}
