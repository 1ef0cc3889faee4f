/*
 * Fills the settings form from three sources: the stored settings, the backup service and the
 * taxes table. Failures of the first two reach the caller, while a failing taxes table costs only
 * the tax list.
 */
#include "ui/settings/settings_form_load.h"

#include "core/backup/backup_service.h"
#include "core/checkout/product_tax_rates.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/settings/settings_service.h"

SettingsFormState SettingsFormLoad::load(const SettingsService& settings, const BackupService& backups,
                                         SimpleDatabaseService& store)
{
    // Comes first because it creates the whole form; the values below are then set on it.
    SettingsFormState form = SettingsFormState::load(settings);
    form.autoBackup = backups.isAutoBackupEnabled();
    form.backupsToKeep = backups.getMaxBackupsToKeep();
    form.saleTaxes = saleTaxes(store);
    return form;
}

std::vector<ErpSaleTax> SettingsFormLoad::saleTaxes(SimpleDatabaseService& store)
{
    std::vector<ErpSaleTax> taxes;
    try {
        for (const SaleTax& tax : ProductTaxRates::saleTaxesFrom(store.readTable("taxes")))
            taxes.push_back({tax.name, tax.rate, tax.priceInclude});
    } catch (const std::exception& e) {
        // Returns an empty list, never a partly filled one.
        Log::warn(QStringLiteral("Error loading Odoo sale taxes: ") + PosError::displayOf(e));
        return {};
    }
    return taxes;
}
