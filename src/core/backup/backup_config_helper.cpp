/*
 * Answers whether the backup upload has both of its preferences, logging what it finds and turning
 * a standard exception from the reads into false.
 */
#include "core/backup/backup_config_helper.h"

#include "core/common/log.h"
#include "core/common/preferences_store.h"

bool BackupConfigHelper::ensureBackupConfigured(PreferencesStore& store)
{
    try {
        // Lists the names of the keys only; the stored values stay out of this log line.
        Log::info(QStringLiteral("Preference keys: ") + store.keys().join(QStringLiteral(", ")));
        const std::optional<QString> url = store.getString(QStringLiteral("odoo_backup_url"));
        const std::optional<QString> key = store.getString(QStringLiteral("odoo_upload_key"));
        // A value that is stored but empty counts the same as one never stored.
        if (url && !url->isEmpty() && key && !key->isEmpty()) {
            Log::ok(QStringLiteral("Backup upload already configured"));
            Log::info(QStringLiteral("   URL: ") + *url);
            Log::info(QStringLiteral("   Upload key: set"));
            return true;
        }
        Log::info(QStringLiteral("Backup upload is not configured yet"));
        return false;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error checking backup config: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
