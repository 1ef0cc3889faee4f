#pragma once

#include "ui/cloud_sync/cloud_launcher.h"
#include "ui/cloud_sync/service_man_dialog.h"

class CashierIdentityService;
class CashierSession;
class CloudEnrollment;
class CloudStatusFeed;
class CloudTillFacts;
class MachineCredentials;
class OpenShiftGuard;
class PosCloudClient;
class PreferencesStore;
class ServiceManCreation;
class StockOverrideApproval;
class UserService;

// What the cloud till's dialogs use; the services outlive every window.
struct CloudTillDialogServices {
    CashierIdentityService& identity;
    CashierSession& session;
    MachineCredentials& credentials;
    const PosCloudClient& client;
    OpenShiftGuard& openShift;
    StockOverrideApproval& stockOverride;
    ServiceManCreation& serviceMen;
};

// Fills the seams the till's screens leave for an enrolled till: the two
// checks before a shift opens (the server's open shift, then the cashier's
// cloud sign-in), the manager override of a sold-out product and the
// service man the delivery board adds. Called once by the application
// before the first window is shown. wait makes the service man's pauses
// (timers when empty).
void registerCloudTillDialogs(CloudTillDialogServices services, AddServiceManFlow::Wait wait = {});

// What the sign-in gate's cloud paths use; the services outlive every window.
struct CloudSignInServices {
    MachineCredentials& credentials;
    CloudEnrollment& enrollment;
    CloudTillFacts& facts;
    PreferencesStore& preferences;
    UserService& users;
    CashierIdentityService& identity;
    CloudStatusFeed& status;
    const PosCloudClient& client;
};

// Puts the cloud till behind the sign-in gate: the enrolment question (an
// unreadable secure store is an error, not a till to enrol), the enrolment
// screen and the cloud cashier sign-in, which leads to the launcher. Called
// once by the application before the first window is shown.
void registerCloudSignIn(CloudSignInServices services);

// Makes the cloud launcher over these services what CloudLauncher::create
// builds and what the launcher route shows on an enrolled till. Called once
// by the application, where it registers the cloud till's dialogs.
void registerCloudLauncher(CloudLauncherServices services);
