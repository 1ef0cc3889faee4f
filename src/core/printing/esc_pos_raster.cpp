/*
 * Converts page bitmaps into ESC/POS bit-image commands. job runs pageBytes for each page and ends
 * with a single feedAndCut; pageBytes sets the printer up, lets appendBands write the picture in
 * strips of 24 rows and puts the default line spacing back. isDot decides pixel by pixel what is
 * printed.
 */
#include "core/printing/esc_pos_raster.h"

#include <algorithm>

namespace EscPosRaster {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;
constexpr int kBandRows = 24;
constexpr char kDoubleDensity24 = 33;

// Needs a 32-bit ARGB image, since the scan lines are read as QRgb. A height of 50 gives 3 bands,
// the last with 2 used rows; a height of 48 also gives 3, the last one blank.
void appendBands(QByteArray& out, const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    const int bands = height / kBandRows + 1;
    QByteArray data(3 * width, '\0');
    for (int band = 0; band < bands; ++band) {
        // Dots are only ever OR-ed in, so the buffer must be cleared or the previous band would
        // show through.
        data.fill('\0');
        for (int k = 0; k < kBandRows; ++k) {
            const int row = band * kBandRows + k;
            if (row >= height) break;
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            // Each column takes three bytes, its top dot in the highest bit of the first. Row 10
            // of a band at x = 5 sets bit 0x20 of data[16].
            const char mask = static_cast<char>(0x80 >> (k % 8));
            const int byteInColumn = k / 8;
            for (int x = 0; x < width; ++x) {
                if (isDot(line[x])) data[3 * x + byteInColumn] = static_cast<char>(data[3 * x + byteInColumn] | mask);
            }
        }
        out.append(ESC).append('*').append(kDoubleDensity24);
        // The width goes low byte first: 576 is sent as 0x40, 0x02.
        out.append(static_cast<char>(width & 0xFF)).append(static_cast<char>((width >> 8) & 0xFF));
        out.append(data);
        out.append(LF);
    }
}

}  // namespace

bool isDot(QRgb pixel)
{
    const double alpha = qAlpha(pixel) / 255.0;
    const double r = (255 - qRed(pixel)) * alpha;
    const double g = (255 - qGreen(pixel)) * alpha;
    const double b = (255 - qBlue(pixel)) * alpha;
    // The conversion to int truncates, so the weighted value must reach 128 to print. Opaque grey
    // 100 comes to about 155 and prints; a fully transparent pixel comes to 0 whatever its colour.
    const int grey = std::clamp(static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b), 0, 255);
    return grey > 127;
}

QByteArray pageBytes(const QImage& page)
{
    // Gives appendBands the pixel layout it reads, and isDot colours that are not premultiplied by
    // alpha.
    const QImage image = page.convertToFormat(QImage::Format_ARGB32);
    QByteArray out;
    out.reserve(16 + (image.height() / kBandRows + 1) * (6 + 3 * image.width()));
    out.append(ESC).append('@');
    out.append(ESC).append('a').append('1');
    out.append(FS).append('.');
    // Without spacing between lines the bands join into one continuous picture.
    out.append(ESC).append('3').append('\0');
    appendBands(out, image);
    out.append(ESC).append('2');
    return out;
}

QByteArray feedAndCut()
{
    QByteArray out;
    out.append(ESC).append('d').append(static_cast<char>(3));
    out.append(QByteArray(5, LF));
    out.append(GS).append('V').append('0');
    return out;
}

QByteArray job(const std::vector<QImage>& pages)
{
    QByteArray out;
    // An empty list of pages still yields the feed and the cut.
    for (const auto& page : pages) out.append(pageBytes(page));
    out.append(feedAndCut());
    return out;
}

}  // namespace EscPosRaster
