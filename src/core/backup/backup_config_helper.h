#pragma once

class PreferencesStore;

// The start-up check of the backup upload: logs whether an address and an
// upload key are stored (never any character of the key).
//
// Threads: any thread.
class BackupConfigHelper {
public:
    BackupConfigHelper() = delete;

    // True when odoo_backup_url and odoo_upload_key are both stored and not
    // empty, in preferences. Never throws.
    static bool ensureBackupConfigured(PreferencesStore& preferences);
};
