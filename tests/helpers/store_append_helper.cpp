// Appends records to a data folder's table as a till would, one store call
// each, and says which it has stored: prints each id once its append has
// returned. The mirror writer leaves the table alone after its first mirror,
// so that a kill leaves the mirror behind the table, unless a least pause
// between its mirror writes is given (in milliseconds; 0 keeps it writing
// behind the appends, so that a kill may cut one of its writes short).
//   store_append_helper <data folder> <table> <first id> <count> [pause]
#include "core/common/json.h"
#include "core/data/simple_database_service.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 5) return 2;
    QCoreApplication app(argc, argv);
    SimpleDatabaseService store(QString::fromLocal8Bit(argv[1]));
    store.setMirrorMinimumPause(argc > 5 ? std::chrono::milliseconds(std::atoll(argv[5]))
                                         : std::chrono::milliseconds(std::chrono::hours(1)));
    const std::string table = argv[2];
    const long long first = std::atoll(argv[3]);
    const long long count = std::atoll(argv[4]);
    store.initialize();
    for (long long id = first; id < first + count; ++id) {
        store.appendRecords(table, {Json{{"id", id}, {"name", "Order " + std::to_string(id)}, {"state", "paid"}}});
        std::cout << id << std::endl;
    }
    return 0;
}
