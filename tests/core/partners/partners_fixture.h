#pragma once

#include "core/cloud_seams/cloud_operations.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/partners/partner_store.h"
#include "support/temp_data_folder.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <vector>

// A partner table in a temporary folder and a cloud seam whose enrolment the
// test sets, with the operations it recorded.
class PartnersFixture : public ::testing::Test {
protected:
    PartnersFixture()
    {
        cloud.setRecorder([this](const CloudOperation& op) {
            if (recorderFails) throw std::runtime_error("outbox is full");
            recorded.push_back(op);
        });
    }

    // Appends a stored row as another writer would.
    void storeRow(const Json& row) { store.appendRecords(PartnerStore::kTable, {row}); }
    Json row(long long id) { return store.findRecord(PartnerStore::kTable, id).value_or(Json()); }

    TempDataFolder home;
    SimpleDatabaseService store{home.dataDir()};
    PartnerStore partners{store};
    bool enrolled = false;
    bool recorderFails = false;
    std::vector<CloudOperation> recorded;
    CloudOperations cloud{[this] { return enrolled; }};
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
};
