#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

// The ESC/POS job that prints pages as pictures: each page bitmap becomes
// 24-dot bit-image bands, and the document is fed and cut once at its end.
// Only page images reach the printer, never printer text, so any script and
// any picture print as laid out.
namespace EscPosRaster {

// One page: ESC @, centred, Kanji off, line spacing 0, the bands of the
// bitmap top to bottom (floor(height / 24) + 1 of them, the rows below the
// bitmap blank), then the default line spacing.
QByteArray pageBytes(const QImage& page);
// ESC d 3, five line feeds and a full cut.
QByteArray feedAndCut();
// Every page in order, then the feed and the cut.
QByteArray job(const std::vector<QImage>& pages);

// Whether the pixel (non-premultiplied ARGB) prints a dot: its colour
// inverted, weighted by its alpha, has a grey value above 127.
bool isDot(QRgb pixel);

}  // namespace EscPosRaster
