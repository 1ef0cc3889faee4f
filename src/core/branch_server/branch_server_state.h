#pragma once

#include "core/branch_server/paired_device.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class CloudEnrollment;
class LocalServerHost;
class MachineCredentials;
class SettingsService;
class SimpleDatabaseService;
class StoreServerService;
class TerminalInboxService;
class TerminalPairing;

// What the branch server page shows and does, without widgets: the till's
// enrolment with the cloud service (enrol, remove, sync now), this machine as
// the branch server of the shop's network (on or off, the port, a restart,
// the addresses terminals connect to), the paired terminals (pair, revoke),
// and the connection to another till's branch server ("Save & Test"). The
// page forwards what the user types and presses, and draws the state again
// on changed.
//
// The server starts before its inbox and the inbox stops before the server.
// Every action runs off the UI thread (AsyncRun), each with its busy flag,
// and reaches the services only; a failure is told through failed, with
// what failed, and leaves no busy flag up.
//
// Threads: the UI thread.
class BranchServerState : public QObject {
    Q_OBJECT

public:
    struct Services {
        SimpleDatabaseService& store;
        SettingsService& settings;
        LocalServerHost& host;
        TerminalInboxService& inbox;
        TerminalPairing& pairing;
        CloudEnrollment& enrollment;
        MachineCredentials& credentials;
        StoreServerService& storeServer;
    };
    // This machine's addresses on the shop's network, read off the UI thread.
    using Addresses = std::function<QStringList()>;

    // What failed: an action or the load, the branch server, the enrolment.
    enum class Failure { error, server, enrollment };
    Q_ENUM(Failure)

    // The last "Save & Test": what the store server answered, or the
    // failure's message.
    struct TestResult {
        QString text;
        bool failed = false;
        // A test that reached the server: its answer starts with "Connected".
        bool connected() const;
    };

    static constexpr int kDefaultPort = 8080;
    // The port field's whole number, else 8080.
    static int portOf(const QString& text);

    BranchServerState(Services services, Addresses addresses, QObject* parent = nullptr);

    // Reads the settings, the devices, the addresses and the enrolment; loaded
    // follows, with the fields to show again, then changed.
    void load();

    bool isLoading() const { return loading_; }
    // Some action's work has not come back yet.
    bool isBusy() const { return pending_ > 0; }
    bool isServerBusy() const { return serverBusy_; }
    bool isTesting() const { return testing_; }
    bool isEnrolling() const { return enrolling_; }
    bool isSyncing() const { return syncing_; }
    bool isPairing() const { return pairing_; }
    bool isRemovingEnrollment() const { return removing_; }

    bool enrolled() const { return enrolled_; }
    const QString& branchName() const { return branchName_; }
    const QString& tenantCode() const { return tenantCode_; }
    const std::vector<PairedDevice>& devices() const { return devices_; }

    // The fields as loaded and as the user has changed them since.
    bool serverEnabled() const { return serverEnabled_; }
    const QString& portText() const { return portText_; }
    const QString& serverUrl() const { return serverUrl_; }
    const QString& deviceToken() const { return deviceToken_; }
    // The port follows at once in the addresses (changed); the other two
    // count at the next test or redraw.
    void setPortText(const QString& text);
    void setServerUrl(const QString& url) { serverUrl_ = url; }
    void setDeviceToken(const QString& token) { deviceToken_ = token; }

    // Some LAN card is in use: the server is switched on or running, a
    // terminal is paired, or a branch server's address is typed. Unused, the
    // LAN cards fold away behind one button, which unfolds them.
    bool lanInUse() const;
    bool lanUnfolded() const { return unfolded_; }
    bool showsLan() const { return lanInUse() || unfolded_; }
    void toggleLan();
    // The port the running server listens on; none while it is stopped.
    std::optional<int> runningPort() const;
    // "http://<address>:<port>" for each address, at the typed port.
    QStringList terminalAddresses() const;
    const std::optional<TestResult>& testResult() const { return testResult_; }

    // The switch: stores the choice and starts or stops the server; a server
    // that cannot start switches off again.
    void setServerEnabled(bool enabled);
    // Stops the running server and starts it again on the typed port.
    void restartServer();
    // Pairs a terminal of that name; paired gives its token once.
    void pair(const QString& name);
    void revoke(long long deviceId);
    void testConnection();
    void enroll(const QString& code);
    void removeEnrollment();
    void syncNow();

Q_SIGNALS:
    void changed();
    // A load has read the fields' values.
    void loaded();
    void paired(const QString& name, const QString& token);
    void failed(BranchServerState::Failure failure, const QString& message);
    // A sync started by syncNow ended well.
    void synced();

private:
    struct Loaded;

    // Runs work off the UI thread, counted in isBusy until done or failed has run.
    template <typename Work, typename Done>
    void launch(Work&& work, Done&& done, std::function<void(const QString&)> failed);
    void apply(Loaded values);
    // Starts (after stopping, for a restart) or stops the host; the inbox follows.
    void runServer(bool enabled, bool restart);
    void serverFailed(const QString& message);

    Services services_;
    Addresses addresses_;
    bool loading_ = true;
    int pending_ = 0;
    bool serverBusy_ = false;
    bool testing_ = false;
    bool enrolling_ = false;
    bool syncing_ = false;
    bool pairing_ = false;
    bool removing_ = false;
    bool unfolded_ = false;
    bool enrolled_ = false;
    QString branchName_;
    QString tenantCode_;
    std::vector<PairedDevice> devices_;
    QStringList lanAddresses_;
    bool serverEnabled_ = false;
    QString portText_;
    QString serverUrl_;
    QString deviceToken_;
    std::optional<TestResult> testResult_;
};
