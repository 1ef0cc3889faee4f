#pragma once

#include "core/settings/settings_form_state.h"
#include "ui/settings/file_pickers.h"
#include "ui/settings/settings_sections.h"

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class BackupService;
class BackupSettingsTab;
class GeneralSettingsTab;
class NotificationService;
class QPushButton;
class QTabWidget;
class QToolButton;
class SettingsService;
class SimpleDatabaseService;
class UserService;
class VersionCheckService;

// The back-office page of the till's own configuration, shown inside the
// frame: an action bar, then the tabs General, Backup and, for those who
// may manage users (once the users screen is registered), Users.
//
// It loads the settings once when it opens. Save stays disabled unless that
// load succeeded: saving the empty fields of a failed load would wipe every
// setting. The save checks the scale values first and writes nothing when
// one is out of its range; it runs off the UI thread.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kUsersScreen = "UsersScreen";

    struct Services {
        SettingsService& settings;
        UserService& users;
        BackupService& backups;
        SimpleDatabaseService& store;
        NotificationService& notifications;
        // With the users and the notifications: the frame of the pages it opens.
        VersionCheckService& versions;
        // Whether the till is enrolled with the cloud service.
        std::function<bool()> isEnrolled;
        // Opens a link with the system; false when it cannot.
        std::function<bool(const QUrl&)> openUrl;
        FilePickers pickers;
        // What a reset of the app data sets up again on the emptied store
        // (ResetAppDataAction::freshStoreDefaults); none: nothing.
        std::function<void()> freshStoreDefaults;
    };

    explicit SettingsScreen(Services services, QWidget* parent = nullptr);

    bool isLoaded() const { return loaded_; }
    QPushButton* saveButton() const { return save_; }
    QToolButton* refreshButton() const { return refresh_; }
    QTabWidget* tabs() const { return tabs_; }
    GeneralSettingsTab* generalTab() const { return general_; }
    BackupSettingsTab* backupTab() const { return backup_; }
    // The form as edited now.
    SettingsFormState form() const;

    void saveSettings();
    void createTestNotifications();
    void resetAppData();

Q_SIGNALS:
    // A save has ended; saved is true when every value was written.
    void saveFinished(bool saved);
    // A reset has ended, whatever its outcome.
    void resetFinished();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void retranslate();
    void loadSettings();
    void showActionBar();
    void chooseLogo();
    void chooseCountry();
    void openLink(const QString& url);
    void openPage(SettingsSections::Section section);
    void refreshDangerZone();
    QString problemText(SettingsFormState::Problem problem) const;
    void success(const QString& text, int durationMs = 4000);
    void failure(const QString& text);

    Services services_;
    bool loaded_ = false;
    bool saving_ = false;
    bool withUsers_ = false;
    QWidget* actionBar_ = nullptr;
    QPushButton* save_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    GeneralSettingsTab* general_ = nullptr;
    BackupSettingsTab* backup_ = nullptr;
};
