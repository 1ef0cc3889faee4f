#pragma once

class PreferencesStore;

// The start-up check of the backup upload: logs whether an address and an
// upload key are stored (never any character of the key).
class BackupConfigHelper {
public:
    BackupConfigHelper() = delete;

    // True when odoo_backup_url and odoo_upload_key are both stored and not
    // empty. Never throws. Reads the given store, or the shared one when null.
    static bool ensureBackupConfigured(PreferencesStore* preferences = nullptr);
};
