#include "core/printing/barcode_block.h"

#include "core/common/pos_error.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <memory>
#include <zint.h>

namespace {

struct BarcodeSymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int zintSymbology(BarcodeBlock::Symbology symbology)
{
    switch (symbology) {
        case BarcodeBlock::Symbology::Code39:
            return BARCODE_CODE39;
        case BarcodeBlock::Symbology::Code93:
            return BARCODE_CODE93;
        case BarcodeBlock::Symbology::Ean13:
        case BarcodeBlock::Symbology::Ean8:
            return BARCODE_EANX;
        case BarcodeBlock::Symbology::Code128:
            break;
    }
    return BARCODE_CODE128;
}

// The encoder reads EAN-8 and EAN-13 from one symbology by the length of
// the digits (and pads short ones), so the length is checked here first.
void checkEanLength(const QString& text, BarcodeBlock::Symbology symbology)
{
    if (symbology == BarcodeBlock::Symbology::Ean13 && (text.size() == 12 || text.size() == 13)) return;
    if (symbology == BarcodeBlock::Symbology::Ean8 && (text.size() == 7 || text.size() == 8)) return;
    throw PosError(symbology == BarcodeBlock::Symbology::Ean13
                       ? QStringLiteral("Invalid length for EAN-13: 12 or 13 digits, found %1").arg(text.size())
                       : QStringLiteral("Invalid length for EAN-8: 7 or 8 digits, found %1").arg(text.size()));
}

}  // namespace

BarcodeBlock::BarcodeBlock(const QString& text, Symbology symbology, double width, double height)
    : width_(width),
      height_(height)
{
    if (text.isEmpty()) throw PosError(QStringLiteral("No data to encode in the barcode"));
    if (symbology == Symbology::Ean13 || symbology == Symbology::Ean8) checkEanLength(text, symbology);
    std::unique_ptr<zint_symbol, BarcodeSymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) throw PosError(QStringLiteral("Could not make the barcode"));
    symbol->symbology = zintSymbology(symbology);
    // With its check digit (8 or 13 digits) the code is checked against it;
    // without (7 or 12), the encoder adds it.
    if (symbol->symbology == BARCODE_EANX && (text.size() == 8 || text.size() == 13))
        symbol->symbology = BARCODE_EANX_CHK;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->output_options = BARCODE_NO_QUIET_ZONES;
    symbol->guard_descent = 0;
    const QByteArray data = text.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()), 0);
    if (status >= ZINT_ERROR || !symbol->vector || !symbol->vector->rectangles) {
        throw PosError(QString::fromLatin1(symbol->errtxt).trimmed());
    }
    // The bars span what the symbol draws, whatever space the encoder puts
    // around it; every bar of a linear symbol is drawn the full height.
    double left = symbol->vector->width;
    double right = 0;
    for (auto* r = symbol->vector->rectangles; r; r = r->next) {
        left = std::min<double>(left, r->x);
        right = std::max<double>(right, r->x + r->width);
    }
    const double span = right - left;
    if (span <= 0) throw PosError(QStringLiteral("Could not make the barcode"));
    for (auto* r = symbol->vector->rectangles; r; r = r->next)
        bars_.emplace_back((r->x - left) / span, r->width / span);
    std::sort(bars_.begin(), bars_.end());
}

void BarcodeBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection /*direction*/) const
{
    const double width = std::min(width_, rect.width());
    const double height = std::min(height_, rect.height());
    if (width <= 0 || height <= 0) return;
    const QPointF origin(rect.center().x() - width / 2, rect.center().y() - height / 2);
    // One path, so that neighbouring bars leave no seam between them.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const auto& [start, barWidth] : bars_)
        path.addRect(QRectF(origin.x() + start * width, origin.y(), barWidth * width, height));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    painter.restore();
}
