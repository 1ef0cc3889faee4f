#pragma once

#include "core/cloud_seams/pos_terminal_identity.h"
#include "core/cloud_sync/pos_open_shift_summary.h"
#include "ui/pos_kit/pos_backend_state.h"
#include "ui/pos_kit/pos_enums.h"
#include "ui/pos_kit/pos_launcher_tile.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class PosButton;
class PosLauncherCell;
class PosScope;
class PosShell;
class PosText;
class QVBoxLayout;

// What the till's launcher shows.
struct PosLauncherInputs {
    PosTerminalIdentity identity;
    PosBackendState backend;
    PosEdition edition = PosEdition::retail;
    // The name the greeting uses; empty greets without a name.
    QString firstName;
    // The meta line's shift; none shows no meta line.
    std::optional<PosOpenShiftSummary> openShift;
    QDateTime now;
    QList<PosLauncherTile> tiles;
    std::function<void()> onLock;
    std::function<void()> onSignOut;
    // The cashier signed in while the cloud could not be reached.
    bool signedInOffline = false;
};

// The till's launcher page, in the kit's shell: the greeting with the
// shift's meta line (and, under it, the mark of a cashier signed in
// offline), a section rule, the numbered tiles two per row, then "Lock
// terminal" and "Sign out". The body scrolls when the window is small.
//
// Threads: the UI thread.
class PosLauncherScreen : public QWidget {
public:
    explicit PosLauncherScreen(PosLauncherInputs inputs, QWidget* parent = nullptr);

    // Shows new inputs in place: the scope, the clock, the header and, when
    // they changed, the tiles (a focused tile keeps its focus otherwise).
    void setInputs(PosLauncherInputs inputs);
    const PosLauncherInputs& inputs() const { return inputs_; }

    // "Shift open since 09:05"; empty without a shift.
    static QString metaLine(const QString& shiftOpenSince, const std::optional<PosOpenShiftSummary>& shift);

    PosScope* scope() const { return scope_; }
    PosShell* shell() const { return shell_; }
    PosText* greetingText() const { return greeting_; }
    // Hidden when there is no meta line.
    PosText* metaText() const { return meta_; }
    // Hidden unless the cashier signed in offline.
    PosText* offlineText() const { return offline_; }
    QList<PosLauncherCell*> cells() const { return cells_; }
    // The grid row by row: two cells each, the second null where a row has
    // only one tile.
    QList<QList<PosLauncherCell*>> rows() const;
    PosButton* lockButton() const { return lock_; }
    PosButton* signOutButton() const { return signOut_; }

private:
    QWidget* buildContent();
    void showHeader();
    void rebuildTiles();

    PosLauncherInputs inputs_;
    PosScope* scope_ = nullptr;
    PosShell* shell_ = nullptr;
    PosText* greeting_ = nullptr;
    PosText* meta_ = nullptr;
    PosText* offline_ = nullptr;
    QWidget* grid_ = nullptr;
    QVBoxLayout* gridRows_ = nullptr;
    QList<PosLauncherCell*> cells_;
    PosButton* lock_ = nullptr;
    PosButton* signOut_ = nullptr;
};
