#pragma once

#include "core/labels/barcode_label.h"
#include "core/labels/barcode_label_settings.h"
#include "core/printing/barcode_block.h"
#include "core/printing/network_printer.h"
#include "core/printing/receipt_fonts.h"
#include "core/printing/system_printer.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class NetworkPrinterService;
class PrintBridge;
class SettingsService;

// Product barcode labels: their settings in the preferences store, the
// printers the label screens offer, the label PDF (one small page per copy,
// a true barcode symbol) and direct printing (ESC/POS text lines sent over
// TCP to a network printer, one block per copy, each ending with a cut).
// The PDF fonts are the Amiri fonts built into the program, loaded by the
// first label and kept; a failed load keeps nothing, so the next label tries
// again.
//
// Threads: every call may block (the store, fonts, painting, the network);
// run them off the UI thread. Any thread; labels may be made on several at
// once.
class BarcodeLabelService {
public:
    using FontLoader = std::function<ReceiptFonts::Families()>;

    BarcodeLabelService(SettingsService& settings, NetworkPrinterService& networkPrinters, PrintBridge& printBridge,
                        FontLoader loadFonts = &ReceiptFonts::load);

    // The graph's (see SharedInstance), for the registrations of the areas.
    static BarcodeLabelService& instance();

    // Each field from its key, its default when the key is absent; a failing
    // store throws.
    BarcodeLabelSettings getLabelSettings() const;
    // Writes every field in turn (no default printer removes its key); a
    // failing store throws, the keys written before keeping their values.
    void saveLabelSettings(const BarcodeLabelSettings& settings);
    // The system's printers in the platform's order; empty (and logged) when
    // they cannot be listed.
    std::vector<SystemPrinter> getSystemPrinters();
    // The active network printers in table order; empty when the table
    // cannot be read.
    std::vector<NetworkPrinter> getTeskPrinters();

    // The label PDF, one page per copy (no copies: an empty document).
    // Throws PosError: fonts that cannot be loaded ("Failed to load label
    // fonts: ..."), a barcode the symbology refuses (the encoder's reason).
    QByteArray generateLabelPdf(const BarcodeLabel& label, int copies, const BarcodeLabelSettings& settings);
    // Sends every copy over one connection (with the receipts' connect
    // time-out); false after the log line "Error printing label directly: "
    // on any failure. A text Latin-1 cannot hold sends nothing.
    bool printLabelDirect(const BarcodeLabel& label, int copies, const QString& ipAddress, int port,
                          const BarcodeLabelSettings& settings);

    // The bytes of a direct print; throws PosError for a text Latin-1
    // cannot hold.
    static QByteArray directBytes(const BarcodeLabel& label, int copies, const BarcodeLabelSettings& settings);
    // The symbology of a format, upper-cased first; Code 128 for any other.
    static BarcodeBlock::Symbology barcodeType(const QString& format);

private:
    ReceiptFonts::Families fonts();

    SettingsService& settings_;
    NetworkPrinterService& networkPrinters_;
    PrintBridge& printBridge_;
    FontLoader loadFonts_;
    std::mutex fontsMutex_;
    std::optional<ReceiptFonts::Families> fonts_;
};
