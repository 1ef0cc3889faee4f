#pragma once

#include <QString>
#include <optional>

// The defaults of every product label job, as the label settings page saves
// them and the label preview starts from: the label size, what the label
// shows, the barcode's symbology and height, and how and where labels are
// printed. Values outside the lists below are kept as they come.
struct BarcodeLabelSettings {
    // "25x50" (the wide label, 49 by 25 mm) or "25x25" (the square one).
    QString labelSize = QStringLiteral("25x50");
    bool showBarcodeNumber = true;
    bool showCompanyName = true;
    bool showCompanyPhone = false;
    bool showProductName = true;
    // "CODE128", "EAN13", "EAN8", "CODE39" or "CODE93".
    QString barcodeFormat = QStringLiteral("CODE128");
    // The bars' height as a percentage of the label's height (20 to 60).
    double barcodeHeightPercent = 40;
    // "pdf" (the print dialog) or "direct" (raw text to a network printer).
    QString defaultPrintMethod = QStringLiteral("pdf");
    // "os" (the system's printers) or "tesk" (the network printers).
    QString printerSource = QStringLiteral("os");
    // A system printer's name for "os", a network printer's id in decimal
    // digits for "tesk"; none: no default printer.
    std::optional<QString> defaultPrinterId;
    // "standard" or "thermal".
    QString printerType = QStringLiteral("standard");

    // What the label shows, in the order the label screens list it: the
    // barcode's number, the company's name, its phone, the product's name.
    static constexpr int kContentCount = 4;
    bool& content(int index) { return this->*kContent[index]; }
    bool content(int index) const { return this->*kContent[index]; }

    bool operator==(const BarcodeLabelSettings&) const = default;

private:
    static constexpr bool BarcodeLabelSettings::*kContent[kContentCount] = {
        &BarcodeLabelSettings::showBarcodeNumber, &BarcodeLabelSettings::showCompanyName,
        &BarcodeLabelSettings::showCompanyPhone, &BarcodeLabelSettings::showProductName};
};
