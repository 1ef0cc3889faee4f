#pragma once

#include "core/cloud_seams/pos_remembered_cashier.h"
#include "core/cloud_seams/pos_terminal_identity.h"
#include "core/cloud_sync/pos_backend_facts.h"
#include "core/cloud_sync/pos_open_shift_summary.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CashierIdentityService;
class CloudStatusFeed;
class CloudTillFacts;
class PosSignInScreen;
class PreferencesStore;
class QStackedLayout;
class UserService;

// The cloud cashier sign-in of an enrolled till. It loads what the sign-in
// page shows (the till's names, the remembered cashier, the open shift) off
// the UI thread, showing a turning ring meanwhile, then shows the sign-in
// page, rebuilt whenever the cloud status, the busy state or the error
// changes. A submit first remembers the e-mail (or forgets the remembered
// cashier), then signs in through the cloud (while the cloud cannot be
// reached, against the account the last online sign-in left, marked
// offline), both off the UI thread; on success the whole navigation is
// replaced by the launcher of the signed-in cashier.
//
// The password is handed to the cloud call and not kept once it is over;
// neither it nor the e-mail is logged.
class CashierLoginScreen : public QWidget {
    Q_OBJECT
public:
    using LanguageCallback = std::function<void(const QString& languageCode)>;
    // What replaces the navigation after a sign-in, given the till's names
    // with the cashier's e-mail; null leaves the sign-in shown.
    using Launcher = std::function<QWidget*(const PosTerminalIdentity& identity)>;

    struct Services {
        CloudTillFacts& facts;
        PreferencesStore& preferences;
        UserService& users;
        CashierIdentityService& identity;
        CloudStatusFeed& status;
        // The cloud service's address, for the host the page names.
        QString apiUrl;
    };

    static constexpr const char* kRequired = "Email and password are required";
    static constexpr const char* kNotEnrolled = "This branch is no longer enrolled. Restart the app.";
    static constexpr const char* kNoAccount = "Could not create the local cashier account.";
    static constexpr const char* kFailedPrefix = "Sign-in failed: ";

    CashierLoginScreen(Services services, LanguageCallback onLocaleChanged, Launcher launcher,
                       QWidget* parent = nullptr);

    // The host of the address; the address without its scheme when it does
    // not parse.
    static PosBackendFacts backendFactsOf(const QString& apiUrl);

    bool isLoading() const { return !identity_.has_value(); }
    bool isBusy() const { return busy_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<PosRememberedCashier>& remembered() const { return remembered_; }
    // The sign-in page once the context is loaded (null before).
    PosSignInScreen* signInScreen() const { return signIn_; }

    // What the sign-in page's submit calls: the e-mail (already trimmed, or
    // the remembered one), the password as typed and the remember choice.
    void submit(const QString& email, const QString& password, bool remember);

private:
    struct Context {
        PosTerminalIdentity identity;
        std::optional<PosRememberedCashier> remembered;
        std::optional<PosOpenShiftSummary> openShift;
        std::optional<QString> error;
    };
    void loadContext();
    void signIn(const QString& email, const QString& password, bool remember);
    void finished(const QString& email, bool signedIn);
    void fail(const QString& text);
    // Shows the sign-in page with the current state.
    void rebuild();

    Services services_;
    LanguageCallback onLocaleChanged_;
    Launcher launcher_;
    QStackedLayout* stack_;
    PosSignInScreen* signIn_ = nullptr;
    bool busy_ = false;
    std::optional<QString> error_;
    std::optional<PosTerminalIdentity> identity_;
    std::optional<PosRememberedCashier> remembered_;
    std::optional<PosOpenShiftSummary> openShift_;
    PosBackendFacts facts_;
};
