#include "ui/shell/odoo_theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A field of a dialog stands apart from the dialog around it in either theme,
// so that a cashier sees where to type.
namespace {

class DialogFieldLooks : public ::testing::TestWithParam<ThemeMode> {
protected:
    void TearDown() override { OdooTheme::apply(ThemeMode::light, false); }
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
