// Records cloud operations as an enrolled till does, one after another, and
// prints each operation's client id once its recording has returned.
//   cloud_outbox_helper <documents folder> <count>
#include "core/cloud_seams/cloud_operations.h"
#include "core/cloud_sync/sync_services.h"
#include "core/common/log.h"
#include "core/common/service_graph.h"
#include "core/data/store_unit.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    QCoreApplication app(argc, argv);
    Log::setSink([](const QString&) {});
    // Set before the service graph is built, so the folder is already in place for whatever reads
    // it during construction.
    qputenv("VAXEL_POS_HOME", argv[1]);
    ServiceOptions options;
    options.isEnrolled = [] { return true; };
    ServiceGraph<SyncServices> till(options);
    till.store.setMirrorMinimumPause(std::chrono::hours(1));
    till.store.initialize();
    const long long count = std::atoll(argv[2]);
    // Numbering continues from the rows already in the outbox, so a repeated run doesn't begin
    // again at zero. With 3 rows there and a count of 2, it uses the keys helper:3 and helper:4
    // with the references c-4 and c-5.
    const long long first = static_cast<long long>(till.store.countRecords(PosCloudOutboxService::kTable));
    for (long long n = first; n < first + count; ++n) {
        const QString key = QStringLiteral("helper:") + QString::number(n);
        const QString id = till.store.inUnit(CloudOperations::unitTables(), [&](StoreUnit& unit) {
            return till.eventMapper.record(
                unit, CloudOperation{QStringLiteral("customer.upsert"), key,
                                     Json{{"local_ref", "c-" + std::to_string(n + 1)}, {"name", "Customer"}}});
        });
        // Printed only after the unit has returned, and flushed by endl, so a reader has the id
        // even if the process is killed right after.
        std::cout << id.toStdString() << std::endl;
    }
    return 0;
}
