#pragma once

#include "core/labels/barcode_label_settings.h"
#include "core/printing/network_printer.h"

#include <QString>
#include <optional>
#include <vector>

// Which way a label job prints: directly to a network printer only when the
// settings ask for the method "direct" and the type "thermal" (and then the
// source must be the network printers, one of which must be active);
// through the print dialog in every other case.
struct LabelPrintRoute {
    bool direct = false;
    // For a direct print: the default printer when it is listed, else the
    // first listed.
    std::optional<NetworkPrinter> printer;
    // Why a direct print cannot go; empty when it can.
    QString error;

    static LabelPrintRoute of(const BarcodeLabelSettings& settings, const std::vector<NetworkPrinter>& printers);
};
