/*
 * Turns one product label into something a printer can take, along two separate paths that share
 * only the label and its settings. The PDF path encodes the barcode, fetches the fonts, builds the
 * rows of a single page block and adds that block to a document once per copy. The direct path
 * writes text lines into one ESC/POS buffer and sends it in a single call. The cached fonts are
 * the only member that changes after construction, and a mutex guards them. The PDF path throws
 * its failures, while the printer lists and the direct print log theirs and return an empty list
 * or false.
 */
#include "core/labels/barcode_label_service.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/documents/document_frame.h"
#include "core/labels/barcode_label_geometry.h"
#include "core/labels/barcode_label_page.h"
#include "core/printing/esc_pos_text_builder.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_activity.h"
#include "core/printing/print_bridge.h"
#include "core/printing/receipt_document.h"
#include "core/printing/text_block.h"
#include "core/settings/settings_service.h"

#include <memory>

namespace {

// The barcode digits are set in a plain sans-serif face.
const QString kLabelDigitsFamily = QStringLiteral("Helvetica");

}  // namespace

// The services are held by reference, so they must outlive this object. The font loader is only
// stored here; it runs when fonts() is first called.
BarcodeLabelService::BarcodeLabelService(SettingsService& settings, NetworkPrinterService& networkPrinters,
                                         PrintBridge& printBridge, FontLoader loadFonts)
    : settings_(settings),
      networkPrinters_(networkPrinters),
      printBridge_(printBridge),
      loadFonts_(std::move(loadFonts))
{}

BarcodeLabelService& BarcodeLabelService::instance() { return SharedInstance<BarcodeLabelService>::get(); }

BarcodeLabelSettings BarcodeLabelService::getLabelSettings() const
{
    // A field added to the struct needs a line here and one in saveLabelSettings; without the line
    // here it would come back as the struct's default whatever had been saved.
    BarcodeLabelSettings s;
    s.labelSize = settings_.getLabelSize();
    s.showBarcodeNumber = settings_.getShowBarcodeNumber();
    s.showCompanyName = settings_.getShowCompanyName();
    s.showCompanyPhone = settings_.getShowCompanyPhone();
    s.showProductName = settings_.getShowProductName();
    s.barcodeFormat = settings_.getBarcodeFormat();
    s.barcodeHeightPercent = settings_.getBarcodeHeightPercent();
    s.defaultPrintMethod = settings_.getDefaultPrintMethod();
    s.printerSource = settings_.getPrinterSource();
    s.defaultPrinterId = settings_.getDefaultPrinterId();
    s.printerType = settings_.getLabelPrinterType();
    return s;
}

void BarcodeLabelService::saveLabelSettings(const BarcodeLabelSettings& s)
{
    // Values are passed on unchecked; an unknown barcode format, for example, is stored as it
    // comes and meets its fallback only in barcodeType.
    settings_.setLabelSize(s.labelSize);
    settings_.setShowBarcodeNumber(s.showBarcodeNumber);
    settings_.setShowCompanyName(s.showCompanyName);
    settings_.setShowCompanyPhone(s.showCompanyPhone);
    settings_.setShowProductName(s.showProductName);
    settings_.setBarcodeFormat(s.barcodeFormat);
    settings_.setBarcodeHeightPercent(s.barcodeHeightPercent);
    settings_.setDefaultPrintMethod(s.defaultPrintMethod);
    settings_.setPrinterSource(s.printerSource);
    settings_.setDefaultPrinterId(s.defaultPrinterId);
    settings_.setLabelPrinterType(s.printerType);
}

std::vector<SystemPrinter> BarcodeLabelService::getSystemPrinters()
{
    try {
        return printBridge_.availablePrinters();
    } catch (const std::exception& e) {
        // The caller sees the same empty list whether the listing failed or there are no printers;
        // only the log tells them apart.
        Log::warn(QStringLiteral("Error getting system printers: ") + PosError::messageOf(e));
        return {};
    }
}

std::vector<NetworkPrinter> BarcodeLabelService::getTeskPrinters()
{
    try {
        std::vector<NetworkPrinter> active;
        for (auto& printer : networkPrinters_.getAllPrinters()) {
            // Printers switched off are left out here, so that callers can offer or pick from the
            // list without testing isActive again.
            if (printer.isActive) active.push_back(std::move(printer));
        }
        return active;
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error getting TESK printers: ") + PosError::messageOf(e));
        return {};
    }
}

BarcodeBlock::Symbology BarcodeLabelService::barcodeType(const QString& format)
{
    // After upper-casing, the match is exact: "ean13" gives EAN-13, but "EAN-13" with its hyphen
    // falls through to Code 128.
    const QString upper = format.toUpper();
    if (upper == QStringLiteral("EAN13")) return BarcodeBlock::Symbology::Ean13;
    if (upper == QStringLiteral("EAN8")) return BarcodeBlock::Symbology::Ean8;
    if (upper == QStringLiteral("CODE39")) return BarcodeBlock::Symbology::Code39;
    if (upper == QStringLiteral("CODE93")) return BarcodeBlock::Symbology::Code93;
    return BarcodeBlock::Symbology::Code128;
}

ReceiptFonts::Families BarcodeLabelService::fonts()
{
    // The lock is held during the load, so labels started together on several threads wait for one
    // load and then share its result. The mutex is not recursive, so the loader must not call back
    // into this method. When the loader throws, fonts_ stays empty.
    std::lock_guard lock(fontsMutex_);
    if (!fonts_) {
        try {
            fonts_ = loadFonts_();
        } catch (const std::exception& e) {
            throw PosError(QStringLiteral("Failed to load label fonts: ") + PosError::messageOf(e));
        }
    }
    return *fonts_;
}

QByteArray BarcodeLabelService::generateLabelPdf(const BarcodeLabel& label, int copies,
                                                 const BarcodeLabelSettings& settings)
{
    const BarcodeLabelGeometry g = BarcodeLabelGeometry::of(settings.labelSize, settings.barcodeHeightPercent);
    // The symbol is encoded first: a text the symbology refuses fails here,
    // before any page is made.
    auto barcode = std::make_shared<BarcodeBlock>(label.barcode, barcodeType(settings.barcodeFormat), g.barcodeWidth,
                                                  g.barcodeHeight);
    const ReceiptFonts::Families families = fonts();
    const auto font = [&families](double points, bool bold) {
        return TextBlock::font(bold ? families.bold : families.regular, points, bold);
    };
    const auto run = [](const QString& text, const QFont& f, bool yields = false) {
        return BarcodeLabelPage::Run{text, f, DocumentFrame::textDirection(text), yields};
    };

    BarcodeLabelPage::Row company;
    const QString companyName = label.companyName ? DocumentFrame::processText(*label.companyName) : QString();
    if (settings.showCompanyName && !companyName.isEmpty()) {
        company.push_back(run(companyName, font(g.companySize(), true)));
        // The phone depends on the name: with the company name hidden or empty, the phone is not
        // shown either, even when its own setting is on.
        if (settings.showCompanyPhone && label.companyPhone && !label.companyPhone->isEmpty()) {
            company.push_back(run(QStringLiteral(" | "), font(g.companySize(), false)));
            company.push_back({*label.companyPhone, font(g.companySize(), false), Qt::LeftToRight, false});
        }
    }
    std::optional<BarcodeLabelPage::Run> digits;
    if (settings.showBarcodeNumber) {
        // The digits are the label's text as given, in their own font family and always left to
        // right, so they read the same as the symbol on a right-to-left label.
        digits = BarcodeLabelPage::Run{label.barcode, TextBlock::font(kLabelDigitsFamily, g.digitsSize()),
                                       Qt::LeftToRight, false};
    }
    BarcodeLabelPage::Row bottom;
    if (settings.showProductName) {
        // Only the product's name is marked as yielding, so in a row that is too wide it is the
        // name that is cut, and the price stays whole. With the name hidden, the price stands
        // alone without a separator.
        bottom.push_back(run(DocumentFrame::processText(label.productName), font(g.productSize(), true), true));
        bottom.push_back(run(QStringLiteral(" | "), font(g.productSize(), false)));
    }
    bottom.push_back({label.priceText(), font(g.priceSize(), true), Qt::LeftToRight, false});

    // The barcode has been encoded and the fonts loaded by this point, so a refused barcode throws
    // even when no copies are asked for.
    if (copies <= 0) return {};
    // The block gets the height left between the page margins, which the format below sets to the
    // same value: a page 70 high with margins of 2 gives a block of 66.
    const auto page = std::make_shared<BarcodeLabelPage>(g.pageHeight - 2 * g.margin,
                                                         BarcodeLabelGeometry::kInnerMargin, std::move(company),
                                                         std::move(barcode), std::move(digits), std::move(bottom));
    ReceiptPageFormat format;
    format.width = g.pageWidth;
    format.height = g.pageHeight;
    format.margins = QMarginsF(g.margin, g.margin, g.margin, g.margin);
    ReceiptDocument document;
    // Every copy is a page of its own holding the same block, which can be shared because it does
    // not change once built.
    for (int i = 0; i < copies; ++i) document.addPages(format, {page}, Qt::LeftToRight);
    return document.toPdf(QStringLiteral("Label ") + label.barcode);
}

QByteArray BarcodeLabelService::directBytes(const BarcodeLabel& label, int copies, const BarcodeLabelSettings& settings)
{
    using Align = EscPosTextBuilder::Align;
    EscPosTextBuilder out;
    // Each copy initialises the printer again and ends with its own cut, so the copies come out as
    // separate labels. A count of zero or less adds nothing to the buffer.
    for (int i = 0; i < copies; ++i) {
        out.initialise();
        if (settings.showCompanyName && label.companyName && !label.companyName->isEmpty())
            out.line(*label.companyName, {true, Align::Centre, false});
        if (settings.showProductName) out.line(label.productName, {true, Align::Centre, false});
        out.feed(1);
        // The barcode goes out as plain text between bars, not as a symbol: 12345 prints as "||||
        // 12345 ||||".
        out.line(QStringLiteral("|||| ") + label.barcode + QStringLiteral(" ||||"), {true, Align::Centre, false});
        if (settings.showBarcodeNumber) out.line(label.barcode, {false, Align::Centre, false});
        out.feed(1);
        out.line(label.priceText(), {true, Align::Centre, true});
        out.feed(2);
        out.cut();
    }
    return out.bytes();
}

bool BarcodeLabelService::printLabelDirect(const BarcodeLabel& label, int copies, const QString& ipAddress, int port,
                                           const BarcodeLabelSettings& settings)
{
    // Declared outside the try block, so the job lasts until the function returns, through the
    // failure path as well.
    const PrintActivity::Job job;
    try {
        // All copies are built before the connection is opened, so a text that cannot be encoded
        // fails with nothing sent.
        const QByteArray bytes = directBytes(label, copies, settings);
        NetworkPrinterService::sendBytes(ipAddress, port, bytes);
        return true;
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Error printing label directly: ") + PosError::messageOf(e));
        return false;
    }
}
