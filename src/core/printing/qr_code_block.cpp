/*
 * Encodes a text once with zint and keeps the symbol's dark rectangles measured in modules, so
 * that painting only has to scale them to the wanted side. Nothing of the zint symbol is needed
 * after construction.
 */
#include "core/printing/qr_code_block.h"

#include "core/common/pos_error.h"

#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <zint.h>

namespace {

// Lets unique_ptr free the symbol on each way out of the constructor, the throwing ones included.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

}  // namespace

QrCodeBlock::QrCodeBlock(const QString& text, double side) : side_(side)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) throw PosError(QStringLiteral("Could not make the QR code"));
    symbol->symbology = BARCODE_QRCODE;
    // Tells zint that the input is UTF-8, matching the conversion below.
    symbol->input_mode = UNICODE_MODE;
    symbol->option_1 = 1;  // error correction level L
    symbol->show_hrt = 0;
    const QByteArray data = text.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()), 0);
    // Statuses below ZINT_ERROR are warnings, and the symbol is still used.
    if (status >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        throw PosError(QStringLiteral("Could not make the QR code: ") + QString::fromLatin1(symbol->errtxt));
    }
    modules_ = symbol->width;
    // The vector symbol is drawn in its own units; the modules are a
    // fraction of its width.
    const double unit = symbol->vector->width / modules_;
    // If a symbol of 21 modules is 42 units wide, one unit is 2, and a rectangle at x 6 of width
    // 14 is stored as 3 and 7.
    for (auto* r = symbol->vector->rectangles; r; r = r->next) {
        dark_.emplace_back(r->x / unit, r->y / unit, r->width / unit, r->height / unit);
    }
}

void QrCodeBlock::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection /*direction*/) const
{
    const double module = side_ / modules_;
    // The block keeps its own side whatever the size of rect: it is centred across and starts at
    // the top.
    const QPointF origin(rect.center().x() - side_ / 2, rect.top());
    // One path, so that neighbouring modules leave no seam between them.
    QPainterPath path;
    // Winding fill keeps overlapping rectangles dark, where the odd-even rule would leave holes.
    path.setFillRule(Qt::WindingFill);
    for (const auto& r : dark_) {
        path.addRect(
            QRectF(origin.x() + r.x() * module, origin.y() + r.y() * module, r.width() * module, r.height() * module));
    }
    painter.save();
    // Without antialiasing the module edges stay hard black on white.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    painter.restore();
}
