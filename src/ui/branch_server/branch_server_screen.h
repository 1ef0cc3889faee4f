#pragma once

#include "core/branch_server/branch_server_state.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// How this till takes part in a shop of several tills ("Branch Server" in
// the system configuration), drawn over its state (BranchServerState): the
// till's enrolment with the cloud service (enrol, remove, "Sync now");
// running as the branch server of the shop's network (the switch, the port,
// "Apply / Restart", the addresses terminals connect to); the paired
// terminals (pair, with the one showing of the new token, and revoke); and
// connecting to another till's branch server as its terminal ("Save &
// Test"). The three LAN cards fold away behind one button while none of them
// is in use. The page asks its questions in dialogs, hands the answers to the
// state and draws the state again whenever it changes; a failure is shown
// ("Server error: ", "Enrollment failed: ", "Error: " and its text).
//
// Threads: the UI thread.
class BranchServerScreen : public QWidget {
    Q_OBJECT
public:
    using Services = BranchServerState::Services;

    explicit BranchServerScreen(Services services, QWidget* parent = nullptr);

    const BranchServerState& state() const { return *state_; }

    QLabel* cloudTitle() const { return cloud_.title; }
    QLabel* enrolmentLine() const { return cloud_.enrolmentLine; }
    QLabel* notEnrolledText() const { return cloud_.notEnrolledText; }
    QPushButton* enrollButton() const { return cloud_.enroll; }
    QPushButton* syncNowButton() const { return cloud_.syncNow; }
    QPushButton* removeEnrollmentButton() const { return cloud_.unenroll; }
    QPushButton* foldButton() const { return fold_; }
    QWidget* lanSection() const { return lanSection_; }
    QCheckBox* serverSwitch() const { return server_.serverSwitch; }
    QLabel* serverStatus() const { return server_.status; }
    QLineEdit* portField() const { return server_.port; }
    QPushButton* restartButton() const { return server_.restart; }
    QLabel* addressesLine() const { return server_.addresses; }
    QPushButton* pairButton() const { return devices_.pair; }
    QLabel* noDevicesText() const { return devices_.noDevices; }
    // The revoke button of a listed active device, none for a revoked one.
    QPushButton* revokeButton(long long deviceId) const;
    // The subtitle of a listed device ("Never connected", "Last seen …", "Revoked").
    QLabel* deviceSubtitle(long long deviceId) const;
    QLineEdit* serverUrlField() const { return terminal_.url; }
    QLineEdit* tokenField() const { return terminal_.token; }
    QPushButton* testButton() const { return terminal_.test; }
    QLabel* testResult() const { return terminal_.result; }

private:
    QWidget* buildPage();
    QWidget* buildCloudCard();
    QWidget* buildServerCard();
    QWidget* buildDevicesCard();
    QWidget* buildConnectCard();

    // After a load: the fields and the device list show what was read.
    void showLoaded();
    void refresh();
    void refreshCloud();
    void refreshServer();
    void refreshTest();
    void refreshDevices();
    QWidget* deviceRow(const PairedDevice& device);

    void askPairing();
    void askRevoke(const PairedDevice& device);
    void askEnrollment();
    void askRemoveEnrollment();
    void showFailure(BranchServerState::Failure failure, const QString& message);

    BranchServerState* state_;
    QString cloudHost_;
    QStackedWidget* pages_ = nullptr;
    // The cloud card: its title, the enrolled and the not-enrolled boxes with their buttons.
    struct CloudCard {
        QLabel* title = nullptr;
        QWidget* enrolledBox = nullptr;
        QWidget* notEnrolledBox = nullptr;
        QLabel* enrolmentLine = nullptr;
        QLabel* notEnrolledText = nullptr;
        QPushButton* enroll = nullptr;
        QWidget* enrollSpinner = nullptr;
        QPushButton* syncNow = nullptr;
        QPushButton* unenroll = nullptr;
    };
    CloudCard cloud_;
    QPushButton* fold_ = nullptr;
    QWidget* lanSection_ = nullptr;
    // The branch server card: the switch with its status, the port and the addresses.
    struct ServerCard {
        QCheckBox* serverSwitch = nullptr;
        QLabel* status = nullptr;
        QLineEdit* port = nullptr;
        QPushButton* restart = nullptr;
        QLabel* addresses = nullptr;
    };
    ServerCard server_;
    // The paired terminals card: its pair button and the rows of the devices.
    struct DevicesCard {
        QPushButton* pair = nullptr;
        QLabel* noDevices = nullptr;
        QVBoxLayout* rows = nullptr;
    };
    DevicesCard devices_;
    // The connect card: the server's address, the device token and the test.
    struct ConnectCard {
        QLineEdit* url = nullptr;
        QLineEdit* token = nullptr;
        QPushButton* test = nullptr;
        QWidget* testSpinner = nullptr;
        QLabel* result = nullptr;
    };
    ConnectCard terminal_;
};
