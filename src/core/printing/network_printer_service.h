#pragma once

#include "core/printing/network_printer.h"
#include "core/printing/print_result.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

class SimpleDatabaseService;

// The registry of network printers (the table "network_printers", read and
// written whole: it holds a handful of rows) and the sender of ESC/POS bytes
// to them over TCP.
//
// A change reads the whole table and changes its rows in one unit of the
// store, under the table's write lock; when the table cannot be read (or one
// row of it cannot), the change writes nothing.
//
// Threads: any thread. printRawBytes and the two printer tests block for
// seconds (connect time-out, waits): they run off the UI thread.
class NetworkPrinterService {
public:
    static constexpr const char* kTable = "network_printers";
    // Every wait for a printer to answer (connect, take bytes).
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    // After the bytes are flushed, the connection stays open this long so
    // that the printer can take them.
    static constexpr std::chrono::milliseconds kSettleTime{500};

    // The graph's (see SharedInstance), for the registrations of the areas.
    static NetworkPrinterService& instance();
    explicit NetworkPrinterService(SimpleDatabaseService& store);

    // In stored order; empty (with a log line) when the table or a row of it
    // cannot be read.
    std::vector<NetworkPrinter> getAllPrinters();
    std::vector<NetworkPrinter> getActivePrinters();
    std::optional<NetworkPrinter> getPrinterById(int id);

    // Appends a copy with the next id (largest + 1; a row without id counts
    // as 0) created and updated now; returns the id. Throws, writing nothing,
    // when the table cannot be read; a failing write reaches the caller.
    int createPrinter(const NetworkPrinter& printer);
    // Replaces the first record with the id by a copy of printer with that
    // id, updated now. False, writing nothing, when no record has the id or
    // the table cannot be read; a failing write reaches the caller.
    bool updatePrinter(int id, const NetworkPrinter& printer);
    // Removes every record with the id and returns true, also when none had
    // it. Throws, writing nothing, when the table cannot be read.
    bool deletePrinter(int id);

    // Connects (5 s time-out), writes every byte, waits until the printer has
    // taken them, keeps the connection 500 ms more and closes it. Done only
    // when the printer took every byte; never throws.
    PrintResult printRawBytes(const NetworkPrinter& printer, const QByteArray& bytes);
    // Opens a connection (5 s time-out) and closes it at once, sending nothing.
    PrintResult testPrinterConnection(const QString& ipAddress, int port);
    // Prints the test page (80 mm wide) as a raster job on its own
    // connection, in English or in Arabic ("ar", right to left).
    PrintResult testPrinterWithPrint(const QString& ipAddress, int port, int paperWidth,
                                     const QString& language = QStringLiteral("en"));

    // The same steps as printRawBytes, throwing PosError on failure.
    static void sendBytes(const QString& host, int port, const QByteArray& bytes);
    // The test page as a PDF, in English or in Arabic ("ar", right to left).
    static QByteArray testPagePdf(const QString& ipAddress, int port, int paperWidth,
                                  const QString& language = QStringLiteral("en"));

private:
    // The table as records, failing as a whole when a row cannot be read.
    static std::vector<NetworkPrinter> readRecords(const std::vector<Json>& rows);

    SimpleDatabaseService& store_;
};
