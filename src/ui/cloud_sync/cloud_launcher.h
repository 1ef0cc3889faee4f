#pragma once

#include "core/cloud_seams/pos_terminal_identity.h"
#include "core/cloud_sync/pos_open_shift_summary.h"
#include "ui/pos_kit/pos_launcher_tile.h"
#include "ui/shell/frame_services.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class CashierSession;
class CloudStatusFeed;
class CloudTillFacts;
class MachineCredentials;
class PosLauncherScreen;
class PreferencesStore;
class QStackedLayout;
struct MenuItem;

// What the cloud launcher uses; the services outlive every window.
struct CloudLauncherServices {
    // The signed-in cashier, his rights and sign-out; the frame of the
    // applications the tiles open.
    FrameServices frame;
    CloudTillFacts& facts;
    CloudStatusFeed& status;
    // The remembered cashier that sign-out forgets.
    PreferencesStore& preferences;
    // Whether the till is enrolled: the launcher route shows this launcher
    // only then.
    MachineCredentials& credentials;
    // The cloud cashier signed in, and whether offline.
    const CashierSession& session;
};

// The home of the signed-in cloud cashier on an enrolled till: the greeting,
// since when the shift is open, a numbered tile per application his rights
// allow, "Lock terminal" and "Sign out". The open shift is read once, off
// the UI thread, when the launcher is made; every cloud status the sync
// publishes redraws the page. A cashier signed in while the cloud could not
// be reached is marked so.
//
// Threads: the UI thread.
class CloudLauncher : public QWidget {
public:
    // Builds the cloud launcher for the signed-in cashier from the services
    // the application registered (registerCloudLauncher, called from the
    // same place as registerCloudTillDialogs). Null until registered.
    static QWidget* create(const PosTerminalIdentity& identity);
    // The services create uses (none: create gives null again).
    static void setServices(std::optional<CloudLauncherServices> services);

    // Without an identity the launcher reads it (with the signed-in user's
    // e-mail) together with the open shift, and shows a loading page until
    // then.
    CloudLauncher(CloudLauncherServices services, std::optional<PosTerminalIdentity> identity,
                  QWidget* parent = nullptr);

    // The ids of the tiles to show, in menu order: the top-level entries
    // that are among the launcher's applications (never "logout") and carry
    // no right key or one that hasAccess grants.
    static QStringList launcherTileIds(const std::vector<MenuItem>& menu,
                                       const std::function<bool(const QString&)>& hasAccess);
    // The name to greet: blanks around it removed, the part before the
    // first "@" of an e-mail, then the first word between blanks, dots and
    // underscores; empty when there is none.
    static QString cashierFirstName(const std::optional<QString>& name);

    // Opens an entry's application on top of the launcher.
    void openMenuItem(const MenuItem& entry);
    // Back to the sign-in keeping the cashier, his session and the
    // remembered cashier.
    void lock();
    // Signs the user and the cloud cashier out, forgets the remembered
    // cashier, then goes back to the sign-in.
    void signOut();

    // Null while the identity loads.
    PosLauncherScreen* screen() const { return screen_; }
    // Whether the open shift has been read (it may be none).
    bool shiftLoaded() const { return shiftLoaded_; }

private:
    void rebuild();
    QList<PosLauncherTile> tiles();
    void openTile(const QString& id);
    void toSignIn();

    CloudLauncherServices services_;
    std::optional<PosTerminalIdentity> identity_;
    std::optional<PosOpenShiftSummary> openShift_;
    bool shiftLoaded_ = false;
    QStackedLayout* stack_;
    QWidget* loading_ = nullptr;
    PosLauncherScreen* screen_ = nullptr;
};
