/*
 * Renders the selling screen once for each look in the list at the end and checks what a picture
 * alone would not catch: the order of the keypad, the delivery row, the disabled pay button and
 * the contrast of the header's pill. SetUp applies language and theme before a test opens the
 * screen, and arabic then picks the texts and the direction. The pictures are named after the
 * look, so the runs do not overwrite each other.
 */
#include "support/look_setup.h"
#include "support/screenshots.h"
#include "till_screen_fixture.h"
#include "ui/till/till_look.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>

// Pictures of the selling screen in English and Arabic, light and dark, at
// the window's size and at its least size. They are written when
// VAXEL_SCREENSHOTS names a folder.
namespace {

// One run of each test: the language code, the theme and the size given to openScreen.
struct Look {
    const char* language;
    bool dark;
    int width;
    int height;
};

// Gives a plain 64 by 64 square as a PNG in base64 text, the form in which the product rows carry
// their picture. The buffer writes into bytes, which must therefore outlive it.
QString thumbnail(const QColor& color)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

class TillLooks : public TillScreenFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override
    {
        TillScreenFixture::SetUp();
        // Needs the scope of the base fixture, and has to come before the screen is built so that
        // the screen starts in this language and theme.
        arabic = applyLook(scope, QString::fromLatin1(GetParam().language),
                           GetParam().dark ? ThemeMode::dark : ThemeMode::light);
    }
    void TearDown() override
    {
        // The base destroys the screen first, so the look is not changed under a living window.
        // The look is shared beyond this fixture and must be reset, or the next test would inherit
        // it.
        TillScreenFixture::TearDown();
        resetLook();
    }

    QString name(const char* what) const
    {
        // The first call fills %1 to %3 together and the next two fill %4 and %5. For the sale
        // picture in dark Arabic at 1366 by 768 this gives till_sale_ar_dark_1366x768.
        return QStringLiteral("till_%1_%2_%3_%4x%5")
            .arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().language),
                 GetParam().dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(GetParam().width)
            .arg(GetParam().height);
    }

    bool arabic = false;
};

}  // namespace

TEST_P(TillLooks, SellingScreen)
{
    signIn({QStringLiteral("pos_access")});
    const long long shift = openShift();
    storeDraft(shift, arabic ? "طلب 1" : "Order 1");
    storeDraft(shift, arabic ? "طلب 2" : "Order 2");
    store.writeTable("pos_categories", {Json{{"id", 1}, {"name", arabic ? "مشروبات" : "Drinks"}, {"sequence", 1}},
                                        Json{{"id", 2}, {"name", arabic ? "مخبوزات" : "Bakery"}, {"sequence", 2}}});
    const QColor colors[] = {QColor(0xFF8D6E63), QColor(0xFF4DB6AC), QColor(0xFFFFB74D), QColor(0xFF9575CD)};
    std::vector<Json> rows;
    // The rows differ so that one picture shows many cases. Product 4 costs 10, has 6 in stock,
    // belongs to category 1 and is a service without a picture; product 3 costs 7.5, is out of
    // stock, belongs to category 2 and has a picture.
    for (int i = 1; i <= 10; ++i) {
        Json row{{"id", i},
                 {"name", (arabic ? QStringLiteral("منتج %1") : QStringLiteral("Product %1")).arg(i)},
                 {"categ_name", arabic ? "عام" : "General"},
                 {"list_price", 2.5 * i},
                 {"qty_available", i % 3 == 0 ? 0.0 : 1.5 * i},
                 {"barcode", QString::number(6000 + i)},
                 {"pos_categ_ids", {1 + i % 2}}};
        if (i % 2 == 1) row["image_256"] = thumbnail(colors[i % 4]);
        if (i == 4) row["type"] = "service";
        rows.push_back(row);
    }
    putProducts(rows);
    for (int i = 1; i <= 10; ++i) {
        // Repeats the stock of the rows above as stock moves, so that both sources agree: product
        // 4 gets a move of 6, while 3, 6 and 9 get none.
        if (i % 3 != 0) moves.createMove("adjustment", "", i, QStringLiteral("Product %1").arg(i), 1.5 * i);
    }
    VaxelPOSScreen& s = openScreen(QSize(GetParam().width, GetParam().height));
    s.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    // Adding to the cart reads the catalog by index, so all ten products have to be loaded first.
    ASSERT_TRUE(waitFor([&] { return s.state().orders().size() == 2 && s.state().catalog().size() == 10; }));
    s.state().addToCart(s.state().catalog().at(0));
    s.state().addToCart(s.state().catalog().at(1));
    ASSERT_TRUE(settle(s.state()));
    QApplication::processEvents();
    saveScreenshot(s, name("sale"));
    // The keypad keeps its order in either direction: 7 8 9 from the left, 0 under 8.
    EXPECT_LT(cart().digitKey("7")->x(), cart().digitKey("8")->x());
    EXPECT_LT(cart().digitKey("8")->x(), cart().digitKey("9")->x());
    // Sign, zero and point are compared in the same way, which puts the 0 in the middle column.
    EXPECT_LT(cart().digitKey("+/-")->x(), cart().digitKey("0")->x());
    EXPECT_LT(cart().digitKey("0")->x(), cart().digitKey(".")->x());

    s.state().setDelivery(true);
    s.state().setDeliveryFee(5);
    // Lets the delivery row be laid out before the picture is taken.
    QApplication::processEvents();
    saveScreenshot(s, name("delivery"));
    EXPECT_TRUE(cart().deliveryFeeRow()->isVisible());
}

TEST_P(TillLooks, WithoutAShiftOrProducts)
{
    // No shift is opened and no products are stored, so there is nothing to sell and the pay
    // button must be off.
    signIn({QStringLiteral("pos_access")});
    VaxelPOSScreen& s = openScreen(QSize(GetParam().width, GetParam().height));
    s.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    saveScreenshot(s, name("empty"));
    EXPECT_FALSE(cart().payButton()->isEnabled());
}

// The header's "Connected" pill speaks the interface's language and takes a
// shade of the header's own: a pale pill on light pages, a deep one on dark
// pages, its words readable on it.
TEST_P(TillLooks, TheConnectedPillSitsInTheHeaderAndReads)
{
    signIn({QStringLiteral("pos_access")});
    VaxelPOSScreen& s = openScreen(QSize(GetParam().width, GetParam().height));
    auto* pill = s.findChild<QLabel*>(QStringLiteral("tillConnected"));
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->text().contains(arabic ? QString::fromUtf8("متصل") : QStringLiteral("Connected")))
        << pill->text().toStdString();
    // Fails also when the Arabic pill still carries the English word beside the translated one.
    EXPECT_EQ(pill->text().contains(QStringLiteral("Connected")), !arabic);
    const QImage picture = pill->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    // Takes the background colour at the middle of the top edge, one logical pixel down and so
    // above the words. The picture is in device pixels: at a ratio of 2 this is row 2.
    const QRgb fill = picture.pixel(picture.width() / 2, qRound(ratio));
    // Two equal colours have a contrast of 1, so staying below 2 keeps the pill close to the
    // header's own shade.
    EXPECT_LT(contrastRatio(fill, TillLook::current().panel.rgb()), 2.0) << QColor(fill).name().toStdString();
    // Starts at 1, the lowest contrast there is, and keeps the strongest contrast of any pixel
    // against the fill. Smoothed edges of letters are weaker, so the maximum stands for the ink
    // itself.
    double ink = 1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) ink = std::max(ink, contrastRatio(picture.pixel(x, y), fill));
    }
    EXPECT_GE(ink, 4.5);
}

// Both languages and themes are paired in full at 1280x720 and 800x600, while 1366x768 has just
// light English and dark Arabic. That makes ten runs of each test.
INSTANTIATE_TEST_SUITE_P(Looks, TillLooks,
                         ::testing::Values(Look{"en", false, 1280, 720}, Look{"en", true, 1280, 720},
                                           Look{"ar", false, 1280, 720}, Look{"ar", true, 1280, 720},
                                           Look{"en", false, 800, 600}, Look{"en", true, 800, 600},
                                           Look{"ar", false, 800, 600}, Look{"ar", true, 800, 600},
                                           Look{"en", false, 1366, 768}, Look{"ar", true, 1366, 768}),
                         [](const ::testing::TestParamInfo<Look>& param) {
                             // Gives names such as ar_dark_1366x768. GoogleTest accepts letters,
                             // digits and underscores here and needs each name to differ, so two
                             // looks must not be equal in all four values.
                             return std::string(param.param.language) + (param.param.dark ? "_dark_" : "_light_") +
                                    std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });
