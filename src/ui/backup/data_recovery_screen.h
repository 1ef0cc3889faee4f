#pragma once

#include "core/cloud_seams/pos_reset_report.h"
#include "ui/backup/snapshot_recovery.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

class BackupService;
class PosSyncResetService;
class ProductMoveService;
class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SimpleDatabaseService;
class UserService;

// The maintenance page for putting data back after a loss: the restore of
// one money or stock table from one of its automatic snapshots, the undo of
// the last full restore from a backup, the read-only cloud inventory (once
// a screen "PosInventoryScreen" is registered) and the reset of the cloud
// sync (once the cloud sync hands its reset service in). Its texts are fixed
// English texts.
//
// The page refuses to work for a user without the right to manage users.
// The listing, restores, the undo and the reset run off the UI thread; while
// one runs, a dim layer covers the page and every action but the inventory
// entry is off. Leaving the page lets a running action finish unseen.
//
// Threads: the UI thread.
class DataRecoveryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kRight = "settings.users_management";
    static constexpr const char* kInventoryScreen = "PosInventoryScreen";

    struct Services {
        SimpleDatabaseService& store;
        BackupService& backups;
        ProductMoveService& productMoves;
        UserService& users;
        // Whether this till is enrolled with the cloud (may block briefly).
        std::function<bool()> isEnrolled;
        // The cloud sync's reset; the reset card is offered only with one.
        PosSyncResetService* syncReset = nullptr;
    };

    explicit DataRecoveryScreen(Services services, QWidget* parent = nullptr);
    ~DataRecoveryScreen() override;

    // Whether the signed-in user may use the page.
    bool allowed() const;
    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    const SnapshotRecovery::Listing& snapshots() const { return listing_; }

    // The actions, as the page's buttons start them (each asks first).
    void loadVersions();
    void restoreVersion(const std::string& table, const SnapshotRecovery::Snapshot& snapshot);
    void undoLastRestore();
    void resetPosSync();

    QToolButton* refreshButton() const { return refresh_; }
    QPushButton* undoButton() const { return undo_; }
    QPushButton* resetButton() const { return reset_; }
    QAbstractButton* inventoryEntry() const { return inventory_; }
    QAbstractButton* sectionHeader(const std::string& table) const;
    // The "Restore" buttons of a table's section, in the list's order.
    QList<QPushButton*> restoreButtons(const std::string& table) const;
    QWidget* busyLayer() const { return busyLayer_; }

Q_SIGNALS:
    // The lists were loaded.
    void versionsLoaded();
    // A restore, undo or reset ended (or was cancelled).
    void actionFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildContent();
    QWidget* buildWarning(QWidget* content);
    QWidget* buildResetCard(QWidget* content);
    QWidget* buildUndoCard(QWidget* content);
    // Dims the list while an action runs.
    void buildBusyLayer();
    QFrame* card(QWidget* parent);
    void restyle();
    void rebuildSections();
    void setBusy(bool busy);
    void setLoading(bool loading);
    void openInventory();
    void askReset(const PosResetReport& inspection);
    bool confirm(const QString& title, const QString& text, const QString& yes, bool orange);
    void notify(const QString& text, bool success, int durationMs);
    // A message with an "OK" button; the caller does not wait for it.
    void showMessage(const QString& title, const QString& text);

    Services services_;
    SnapshotRecovery recovery_;
    SnapshotRecovery::Listing listing_;
    bool loading_ = true;
    bool busy_ = false;
    int loadRound_ = 0;

    QWidget* titleBar_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* listHost_ = nullptr;
    QFrame* warning_ = nullptr;
    QLabel* warningText_ = nullptr;
    QLabel* warningIcon_ = nullptr;
    QAbstractButton* inventory_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* undo_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    QList<QWidget*> sectionWidgets_;
    QSet<QString> expanded_;
    QWidget* busyLayer_ = nullptr;
};
