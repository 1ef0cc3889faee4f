#pragma once

#include "core/settings/settings_form_state.h"

#include <vector>

class BackupService;
class SettingsService;
class SimpleDatabaseService;

// The settings form with what lives beside the settings: the Backup tab's
// two settings and the ERP's sale taxes from the taxes table.
class SettingsFormLoad {
public:
    SettingsFormLoad() = delete;

    // Every value of the form. Throws when a setting cannot be read; a taxes
    // table that cannot be read or filtered only lists no ERP tax.
    static SettingsFormState load(const SettingsService& settings, const BackupService& backups,
                                  SimpleDatabaseService& store);
    // The ERP's usable sale taxes, highest rate first; none (logged) when
    // the table cannot be read.
    static std::vector<ErpSaleTax> saleTaxes(SimpleDatabaseService& store);
};
