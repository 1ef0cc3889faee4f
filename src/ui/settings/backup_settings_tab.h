#pragma once

#include "core/backup/backup_info.h"
#include "core/common/json.h"
#include "ui/settings/file_pickers.h"

#include <QScrollArea>
#include <optional>
#include <vector>

class AppLocalizations;
class BackupService;
class BusyRing;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsSection;

// The Backup tab of the settings screen: the automatic backup at shift close
// and how many backups to keep, the buttons that make and import a backup,
// the statistics of the backup folder and its backups, each with restore,
// export and delete. Every backup operation runs off the UI thread; the
// list shows a ring while it loads, the actions a modal progress dialog.
class BackupSettingsTab : public QScrollArea {
    Q_OBJECT
public:
    // The counts the drop-down offers.
    static const QList<qint64>& keepChoices();

    BackupSettingsTab(BackupService& backups, FilePickers pickers, QWidget* parent = nullptr);

    // The two settings as the screen loaded them.
    void setSettings(bool autoBackup, qint64 backupsToKeep);
    // Reads the backup folder again (the list and the statistics).
    void loadBackups();

    void createManualBackup();
    void importBackup();
    void restoreBackup(const QString& fileName);
    void exportBackup(const QString& fileName);
    void deleteBackup(const QString& fileName);

    const std::vector<BackupInfo>& backups() const { return backups_; }
    bool isLoading() const { return loading_; }
    QCheckBox* autoBackupSwitch() const { return autoBackup_; }
    QComboBox* keepBox() const { return keep_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* importButton() const { return import_; }
    // The shown statistics rows as "label: value"; empty while none are shown.
    QStringList statisticsLines() const;
    // The rows of the list, newest first.
    QList<QWidget*> backupRows() const;

Q_SIGNALS:
    // A load of the list has ended (also when it failed).
    void backupsLoaded();
    // An action has ended, whatever its outcome.
    void actionFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Listing {
        std::vector<BackupInfo> backups;
        std::optional<Json> statistics;
    };

    void build();
    void buildSettingsCard();
    void buildActionsCard();
    void buildListCard();
    QPushButton* actionButton(const QString& name, const QString& icon, const QString& colour, const QString& hover);
    void retranslate();
    void showList();
    void showStatistics();
    void setAutoBackup(bool enabled);
    void setKeep(int index);
    void fillKeepChoices(qint64 current);
    QWidget* backupRow(const BackupInfo& info);
    void success(const QString& text, int durationMs = 4000);
    void failure(const QString& text);

    BackupService& service_;
    FilePickers pickers_;
    std::vector<BackupInfo> backups_;
    std::optional<Json> statistics_;
    bool loading_ = false;
    int generation_ = 0;
    bool autoBackupValue_ = true;
    qint64 keepValue_ = 10;

    SettingsSection* settingsCard_ = nullptr;
    SettingsSection* actionsCard_ = nullptr;
    SettingsSection* statisticsCard_ = nullptr;
    SettingsSection* listCard_ = nullptr;
    QCheckBox* autoBackup_ = nullptr;
    QLabel* autoBackupTitle_ = nullptr;
    QLabel* autoBackupLine_ = nullptr;
    QLabel* keepTitle_ = nullptr;
    QLabel* keepLine_ = nullptr;
    QComboBox* keep_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* import_ = nullptr;
    QBoxLayout* statisticsRows_ = nullptr;
    BusyRing* listRing_ = nullptr;
    QLabel* emptyList_ = nullptr;
    QBoxLayout* listRows_ = nullptr;
};
