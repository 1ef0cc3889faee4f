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
