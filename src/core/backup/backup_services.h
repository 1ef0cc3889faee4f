#pragma once

#include "core/backup/backup_service.h"
#include "core/backup/business_stats_service.h"
#include "core/backup/odoo_backup_upload_service.h"
#include "core/data/data_services.h"
#include "core/settings/settings_services.h"

// The backups' part of the service graph (see CommonServices): each new
// backup is uploaded through the upload service.
struct BackupServices : virtual DataServices, virtual SettingsServices {
    BusinessStatsService businessStats{store, settings};
    OdooBackupUploadService backupUpload{preferences, businessStats};
    BackupService backups{store, preferences, BackupService::uploadThrough(backupUpload)};

    SharedInstalls backupInstalls{businessStats, backupUpload, backups};
};
