/*
 * Pins the exact bytes EscPosRaster makes from page images. A page is an opening group, a run of
 * bands 24 rows high and a closing group; job() joins the pages and adds a single feed and cut at
 * the end. The tests go from hand-set pixels through the dot rule to the band count and the order
 * of pages within a job.
 */
#include "core/printing/esc_pos_raster.h"

#include <gtest/gtest.h>

namespace {

QImage whitePage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

const QByteArray kPageStart = QByteArray::fromHex(
    "1b40"
    "1b6131"
    "1c2e"
    "1b3300");
const QByteArray kPageEnd = QByteArray::fromHex("1b32");
const QByteArray kFeedAndCut = QByteArray::fromHex(
    "1b6403"
    "0a0a0a0a0a"
    "1d5630");

}  // namespace

TEST(EscPosRasterTest, GoldenBytesOfASmallBitmap)
{
    // The height of 26 spills two rows into a second band, so the pixels test both sides of the
    // band edge at row 24.
    QImage page = whitePage(3, 26);
    page.setPixel(0, 0, qRgb(0, 0, 0));
    page.setPixel(1, 7, qRgb(0, 0, 0));
    page.setPixel(2, 8, qRgb(0, 0, 0));
    page.setPixel(0, 23, qRgb(0, 0, 0));
    page.setPixel(1, 24, qRgb(0, 0, 0));
    page.setPixel(2, 25, qRgba(0, 0, 0, 129));  // half covered: grey 129, a dot
    page.setPixel(0, 25, qRgba(0, 0, 0, 127));  // grey 127: no dot

    // Each column is three bytes with the topmost row in the highest bit. Column 0 has rows 0 and
    // 23 set, giving 80 00 01; row 25 in column 2 is the second row of its band, giving 40.
    const QByteArray expected = QByteArray::fromHex(
        "1b40 1b6131 1c2e 1b3300"
        "1b2a21 0300 800001 010000 008000 0a"
        "1b2a21 0300 000000 800000 400000 0a"
        "1b32"
        "1b6403 0a0a0a0a0a 1d5630");
    EXPECT_EQ(EscPosRaster::job({page}).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

TEST(EscPosRasterTest, DotRuleInvertsWeighsByAlphaAndCutsAbove127)
{
    // Darkness is 255 minus grey, scaled by alpha, and must exceed 127: grey 128 gives 127 and
    // stays blank, grey 126 gives 129 and prints. Transparent pixels print nothing, whatever their
    // colour.
    const std::vector<std::pair<QRgb, bool>> cases{
        {qRgb(255, 255, 255), false},     {qRgb(0, 0, 0), true},       {qRgb(128, 128, 128), false},
        {qRgb(126, 126, 126), true},      {qRgb(255, 0, 0), true},     {qRgb(255, 255, 0), false},
        {qRgba(0, 0, 0, 0), false},       {qRgba(0, 0, 0, 255), true}, {qRgba(0, 0, 0, 127), false},
        {qRgba(255, 255, 255, 0), false},
    };
    for (const auto& [pixel, dot] : cases) {
        EXPECT_EQ(EscPosRaster::isDot(pixel), dot) << std::hex << pixel;
    }
}

TEST(EscPosRasterTest, A384By100PageGivesFiveBands)
{
    const QByteArray bytes = EscPosRaster::pageBytes(whitePage(384, 100));
    QByteArray expected = kPageStart;
    for (int band = 0; band < 5; ++band) {
        // The width follows the three command bytes low byte first, so 80 01 is 384; three bytes
        // for each of 384 columns make 1152.
        expected += QByteArray::fromHex("1b2a218001") + QByteArray(1152, '\0') + QByteArray::fromHex("0a");
    }
    expected += kPageEnd;
    EXPECT_EQ(bytes, expected);
}

TEST(EscPosRasterTest, AHeightOf48GivesABlankThirdBand)
{
    QImage page(8, 48, QImage::Format_ARGB32);
    page.fill(Qt::black);
    const QByteArray bytes = EscPosRaster::pageBytes(page);
    // Five header bytes, three bytes for each of eight columns and a line feed: 30 bytes a band.
    const qsizetype band = 5 + 3 * 8 + 1;
    ASSERT_EQ(bytes.size(), kPageStart.size() + 3 * band + kPageEnd.size());
    const QByteArray full = QByteArray::fromHex("1b2a210800") + QByteArray(24, '\xff') + QByteArray::fromHex("0a");
    const QByteArray blank = QByteArray::fromHex("1b2a210800") + QByteArray(24, '\0') + QByteArray::fromHex("0a");
    EXPECT_EQ(bytes.mid(kPageStart.size(), band), full);
    EXPECT_EQ(bytes.mid(kPageStart.size() + band, band), full);
    // The band count is height / 24 + 1, so 48 gives 3 although two bands hold every row; the last
    // one lies below the image and must come out as zeros.
    EXPECT_EQ(bytes.mid(kPageStart.size() + 2 * band, band), blank);
}

TEST(EscPosRasterTest, EveryPageOpensItsGroupAndTheJobIsCutOnce)
{
    const QByteArray one = EscPosRaster::pageBytes(whitePage(16, 30));
    const QByteArray two = EscPosRaster::pageBytes(whitePage(16, 10));
    EXPECT_EQ(EscPosRaster::job({whitePage(16, 30), whitePage(16, 10)}), one + two + kFeedAndCut);
    // No page at all still feeds and cuts.
    EXPECT_EQ(EscPosRaster::job({}), kFeedAndCut);
    EXPECT_EQ(EscPosRaster::feedAndCut(), kFeedAndCut);
}
