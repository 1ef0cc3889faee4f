#include "ui/shell/odoo_theme.h"

#include "support/button_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

// A field of a dialog stands apart from the dialog around it in either theme,
// so that a cashier sees where to type.
namespace {

class DialogFieldLooks : public ::testing::TestWithParam<ThemeMode> {
protected:
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        OdooTheme::apply(ThemeMode::light, false);
    }
};

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The colour of a widget's picture at a point given in its own coordinates.
QRgb pixelAt(const QImage& picture, QPoint p)
{
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixel(QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio)));
}

}  // namespace

TEST_P(DialogFieldLooks, FieldsStandApartFromTheDialog)
{
    OdooTheme::apply(GetParam(), false);
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(20, 20, 20, 20);
    auto* field = new QLineEdit(&dialog);
    auto* choice = new QComboBox(&dialog);
    column->addWidget(field);
    column->addWidget(choice);
    dialog.resize(300, 140);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage picture = dialog.grab().toImage();
    const auto at = [&](QPoint p) { return pixelAt(picture, p); };
    const QRgb around = at(QPoint(5, 5));
    for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(choice)}) {
        // The field's frame or fill, wherever either shows: its middle, empty of text, or its edge.
        const QRect box = w->geometry();
        const QRgb fill = at(QPoint(box.center().x(), box.center().y()));
        const QRgb edge = at(QPoint(box.center().x(), box.top()));
        EXPECT_GT(std::max(colourDistance(fill, around), colourDistance(edge, around)), 24)
            << w->metaObject()->className();
    }
}

// A scroll bar lies on the page in its colours: its groove is the page's, its
// handle stands out of it, in either theme.
TEST_P(DialogFieldLooks, ScrollBarsTakeThePagesColours)
{
    OdooTheme::apply(GetParam(), false);
    QWidget page;
    page.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(&page);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setFixedSize(200, 2000);
    area->setWidget(content);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(area);
    page.resize(300, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage picture = page.grab().toImage();
    const auto at = [&](QPoint p) { return pixelAt(picture, p); };
    const QRgb pageColour = OdooTheme::of(GetParam()).page.rgb();
    const QRect bar(area->verticalScrollBar()->mapTo(&page, QPoint()), area->verticalScrollBar()->size());
    // The groove below the handle (which stands at the top), and the handle's middle.
    const QRgb groove = at(QPoint(bar.center().x(), bar.bottom() - 10));
    const QRgb handle = at(QPoint(bar.center().x(), bar.top() + 14));
    EXPECT_LT(colourDistance(groove, pageColour), 24) << std::hex << groove << " on " << pageColour;
    EXPECT_GT(colourDistance(handle, groove), 24) << std::hex << handle << " on " << groove;
}

INSTANTIATE_TEST_SUITE_P(Themes, DialogFieldLooks, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) {
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

// A button that is off reads as off: greyed in either theme, not a darker
// shade of the primary colour that looks ready to press.
TEST_P(DialogFieldLooks, ADisabledButtonIsGreyNotADarkerPrimary)
{
    OdooTheme::apply(GetParam(), false);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* on = new QPushButton(QStringLiteral("Write to ring"), &page);
    auto* off = new QPushButton(QStringLiteral("Write to ring"), &page);
    off->setEnabled(false);
    column->addWidget(on);
    column->addWidget(off);
    page.resize(300, 140);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QImage picture = page.grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // Inside the rounded corner, left of the text.
    const auto fillOf = [&](const QPushButton* b) {
        const QPoint at = b->geometry().topLeft() + QPoint(8, b->height() / 2);
        return QColor(picture.pixel(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio))));
    };
    const QColor primary = OdooTheme::of(GetParam()).primary;
    EXPECT_LT(colourDistance(fillOf(on).rgb(), primary.rgb()), 24);
    EXPECT_LT(fillOf(off).hsvSaturation(), 40) << fillOf(off).name().toStdString();
    EXPECT_GT(colourDistance(fillOf(off).rgb(), primary.rgb()), 120);
}

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// The accent that outlined and text buttons draw their words and edges in
// reads at 4.5:1 at least on every surface they stand on, in either theme.
TEST_P(DialogFieldLooks, TheAccentReadsOnEverySurface)
{
    const OdooTheme::Colors& t = OdooTheme::of(GetParam());
    for (const QColor& surface : {t.card, t.page, t.dialog, t.drawer, t.surface}) {
        EXPECT_GE(contrast(t.accent, surface), 4.5)
            << t.accent.name().toStdString() << " on " << surface.name().toStdString();
    }
}

// A button wider than its label keeps its icon and its words together in the
// middle, the icon on the leading side: at the right in Arabic. The direction
// is the application's, with the look for its language, as the program sets
// them.
TEST_P(DialogFieldLooks, AWideButtonCentresItsIconWithItsWordsInEitherDirection)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QApplication::setLayoutDirection(direction);
        OdooTheme::apply(GetParam(), direction == Qt::RightToLeft);
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* button = new QPushButton(QStringLiteral("تسجيل الدفع"), &page);
        column->addWidget(button);
        page.resize(480, 80);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        const IconAndWords at = IconAndWords::of(button);
        ASSERT_TRUE(at.found()) << "no icon or no words drawn";
        EXPECT_GE(at.gap(direction), 0) << "the icon is not on the leading side";
        EXPECT_LT(at.gap(direction), 16) << "the icon stands apart from the words";
        EXPECT_LT(at.offCentre(), 24) << "icon and words are not in the middle";
    }
}
