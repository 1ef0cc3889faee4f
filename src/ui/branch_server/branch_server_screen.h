#pragma once

#include "core/branch_server/paired_device.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class CloudEnrollment;
class LocalServerHost;
class MachineCredentials;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SettingsService;
class SimpleDatabaseService;
class StoreServerService;
class TerminalInboxService;
class TerminalPairing;

// How this till takes part in a shop of several tills ("Branch Server" in
// the system configuration): its enrolment with the cloud service (enrol,
// remove, "Sync now"); running as the branch server of the shop's network
// (the switch, the port, "Apply / Restart", the addresses terminals connect
// to); the paired terminals (pair, with the one showing of the new token,
// and revoke); and connecting to another till's branch server as its
// terminal ("Save & Test"). The three LAN cards fold away behind one button
// while none of them is in use. Its texts are fixed English in either
// language.
//
// The server starts before its inbox and the inbox stops before the server.
// A failure of any action is shown ("Server error: ", "Enrollment failed: ",
// "Error: " and its text) and leaves no spinner up.
//
// Threads: the UI thread; every action's work runs off it (AsyncRun), each
// with its busy state. The work reaches the services only, never the screen.
class BranchServerScreen : public QWidget {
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

    static constexpr int kDefaultPort = 8080;

    explicit BranchServerScreen(Services services, QWidget* parent = nullptr);

    // The port field's whole number, else 8080.
    static int portOf(const QString& text);

    bool isLoading() const { return loading_; }
    // Some action's work has not come back yet.
    bool isBusy() const { return pending_ > 0; }
    bool isServerBusy() const { return serverBusy_; }
    bool isTesting() const { return testing_; }
    bool isEnrolling() const { return enrolling_; }
    bool isSyncing() const { return syncing_; }

    QLabel* cloudTitle() const { return cloudTitle_; }
    QLabel* enrolmentLine() const { return enrolmentLine_; }
    QLabel* notEnrolledText() const { return notEnrolledText_; }
    QPushButton* enrollButton() const { return enroll_; }
    QPushButton* syncNowButton() const { return syncNow_; }
    QPushButton* removeEnrollmentButton() const { return unenroll_; }
    QPushButton* foldButton() const { return fold_; }
    QWidget* lanSection() const { return lanSection_; }
    QCheckBox* serverSwitch() const { return switch_; }
    QLabel* serverStatus() const { return status_; }
    QLineEdit* portField() const { return port_; }
    QPushButton* restartButton() const { return restart_; }
    QLabel* addressesLine() const { return addresses_; }
    QPushButton* pairButton() const { return pair_; }
    QLabel* noDevicesText() const { return noDevices_; }
    // The revoke button of a listed active device, none for a revoked one.
    QPushButton* revokeButton(long long deviceId) const;
    // The subtitle of a listed device ("Never connected", "Last seen …", "Revoked").
    QLabel* deviceSubtitle(long long deviceId) const;
    QLineEdit* serverUrlField() const { return url_; }
    QLineEdit* tokenField() const { return token_; }
    QPushButton* testButton() const { return test_; }
    QLabel* testResult() const { return result_; }

private:
    struct Loaded {
        bool enabled = false;
        int port = kDefaultPort;
        QString url;
        QString token;
        std::vector<PairedDevice> devices;
        QStringList addresses;
        bool enrolled = false;
        QString branchName;
        QString tenantCode;
    };

    QWidget* buildPage();
    QWidget* buildCloudCard();
    QWidget* buildServerCard();
    QWidget* buildDevicesCard();
    QWidget* buildConnectCard();

    // Runs work off the UI thread, counted in isBusy until done or failed has run.
    template <typename Work, typename Done>
    void launch(Work&& work, Done&& done, std::function<void(const QString&)> failed);
    void failedWith(const QString& prefix, const QString& message);

    void load();
    void loaded(Loaded values);
    void applyServerState(bool enabled);
    void restartServer();
    // Starts (after stopping, for a restart) or stops the host off the UI
    // thread; the inbox follows on it.
    void runServer(bool enabled, bool restart);
    void pairNewTerminal();
    void revokeDevice(const PairedDevice& device);
    void testConnection();
    void enrollCloud();
    void unenrollCloud();
    void forceCloudSyncNow();

    bool lanInUse() const;
    void refresh();
    void refreshDevices();
    void setButtonBusy(QPushButton* button, QWidget* spinner, const QString& icon, bool busy);

    Services services_;
    QString cloudHost_;
    bool loading_ = true;
    int pending_ = 0;
    bool serverBusy_ = false;
    bool testing_ = false;
    bool enrolling_ = false;
    bool syncing_ = false;
    bool unfolded_ = false;
    bool enrolled_ = false;
    QString branchName_;
    QString tenantCode_;
    std::vector<PairedDevice> devices_;
    QStringList lanAddresses_;
    std::optional<QString> testResultText_;

    QStackedWidget* pages_ = nullptr;
    QLabel* cloudTitle_ = nullptr;
    QWidget* enrolledBox_ = nullptr;
    QWidget* notEnrolledBox_ = nullptr;
    QLabel* enrolmentLine_ = nullptr;
    QLabel* notEnrolledText_ = nullptr;
    QPushButton* enroll_ = nullptr;
    QWidget* enrollSpinner_ = nullptr;
    QPushButton* syncNow_ = nullptr;
    QPushButton* unenroll_ = nullptr;
    QPushButton* fold_ = nullptr;
    QWidget* lanSection_ = nullptr;
    QCheckBox* switch_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* port_ = nullptr;
    QPushButton* restart_ = nullptr;
    QLabel* addresses_ = nullptr;
    QPushButton* pair_ = nullptr;
    QLabel* noDevices_ = nullptr;
    QVBoxLayout* deviceRows_ = nullptr;
    QLineEdit* url_ = nullptr;
    QLineEdit* token_ = nullptr;
    QPushButton* test_ = nullptr;
    QWidget* testSpinner_ = nullptr;
    QLabel* result_ = nullptr;
};
