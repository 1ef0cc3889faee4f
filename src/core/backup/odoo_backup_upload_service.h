#pragma once

#include "core/backup/backup_info.h"
#include "core/common/json.h"

#include <QString>
#include <chrono>
#include <optional>

class BusinessStatsService;
class PreferencesStore;

// Sends each new backup to the backup server on the ERP side: one JSON POST
// to <odoo_backup_url>/api/pos/backup/upload holding the upload key, the
// device id, the archive in Base64 and the business statistics. The body is
// streamed from the archive on disk, never held in memory whole. Only https
// addresses are used, or plain http to this computer for local testing.
//
// Nothing is uploaded unless the upload was switched on and a server address
// was stored: a till that was never configured sends its backups nowhere
// (and logs nothing about it).
//
// The upload key is a secret (kept in the secure store by the preferences
// store) and never reaches a log line.
//
// Threads: any thread; uploadBackup blocks up to the time-out, so run it off
// the UI thread.
class OdooBackupUploadService {
public:
    static constexpr const char* kUploadPath = "/api/pos/backup/upload";
    static constexpr std::chrono::milliseconds kDefaultTimeout{300'000};
    // The largest answer read; a larger one fails the upload.
    static constexpr qint64 kMaxAnswerBytes = 1 << 20;

    OdooBackupUploadService(PreferencesStore& preferences, BusinessStatsService& stats,
                            std::chrono::milliseconds timeout = kDefaultTimeout);

    // success, message, and skipped (upload switched off) or backup_id (an
    // accepted upload). Never throws.
    Json uploadBackup(const BackupInfo& info, const QString& filePath);

    // Off until it is switched on.
    bool isUploadEnabled() const;
    void setUploadEnabled(bool enabled);
    // The stored server address; empty when none was stored.
    QString getOdooUrl() const;
    void setOdooUrl(const QString& url);
    std::optional<QString> getUploadKey() const;
    void setUploadKey(const QString& key);
    // Generated once ("<platform>_<computer name>") and stored.
    QString getDeviceId();
    QString getDeviceName() const;

private:
    QString generateDeviceId() const;
    QString metadataText(const BackupInfo& info);

    PreferencesStore& preferences_;
    BusinessStatsService& stats_;
    std::chrono::milliseconds timeout_;
};
