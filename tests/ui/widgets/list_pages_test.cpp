/*
 * Checks the ready-made parts of list pages (the empty page, the scrolling card column, the
 * refresh button) and the fonts of plain labels. Each test builds the parts under a local host
 * widget, which owns them and deletes them when the test ends, then reads back their layout items
 * and properties.
 */
#include "ui/widgets/list_pages.h"
#include "ui/widgets/plain_label.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(ListPages, TheEmptyPageIsAnIconOverABoldTitleAndASecondaryHint)
{
    QWidget host;
    const ListPages::Empty empty =
        ListPages::emptyPage(&host, QStringLiteral("noThings"), QStringLiteral("print"), QColor(0xFF757575));
    EXPECT_EQ(empty.page->objectName(), QStringLiteral("noThings"));
    auto* column = qobject_cast<QVBoxLayout*>(empty.page->layout());
    ASSERT_NE(column, nullptr);
    // A stretch, the icon, the title, the hint, then twice the room below.
    ASSERT_EQ(column->count(), 5);
    EXPECT_NE(column->itemAt(0)->spacerItem(), nullptr);
    auto* icon = qobject_cast<QLabel*>(column->itemAt(1)->widget());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(72, 72));
    EXPECT_EQ(column->itemAt(1)->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(column->itemAt(2)->widget(), empty.title);
    EXPECT_EQ(column->itemAt(3)->widget(), empty.hint);
    // Index 4 is the closing stretch. Its factor is compared as a number, because the ratio to the
    // stretch at index 0 decides how far above the middle the content sits.
    EXPECT_EQ(column->stretch(4), 2);

    EXPECT_TRUE(empty.title->font().bold());
    EXPECT_EQ(empty.title->font().pixelSize(), 18);
    EXPECT_EQ(empty.hint->property("role").toString(), QStringLiteral("secondary"));
    // Plain text format keeps markup in a title or hint from being interpreted.
    for (QLabel* label : {empty.title, empty.hint}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    }
}

TEST(ListPages, ACardColumnHoldsOnlyItsClosingStretchAtFirst)
{
    QWidget host;
    QVBoxLayout* list = nullptr;
    // The layout comes back through the last argument and the scroll area as the result; the next
    // checks tie the two together.
    QScrollArea* scroll = ListPages::cardColumn(&host, QMargins(16, 0, 16, 16), 8, list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(scroll->widget()->layout(), list);
    EXPECT_TRUE(scroll->widgetResizable());
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list->contentsMargins(), QMargins(16, 0, 16, 16));
    EXPECT_EQ(list->spacing(), 8);
    // The stretch is already an item, so a card appended with addWidget would land below it; cards
    // have to be inserted before it.
    ASSERT_EQ(list->count(), 1);
    EXPECT_NE(list->itemAt(0)->spacerItem(), nullptr);
}

TEST(ListPages, TheRefreshButtonIsNamedAndRaisedOnHover)
{
    QWidget host;
    QToolButton* refresh = ListPages::refreshButton(&host, QColor(0xFF757575));
    EXPECT_EQ(refresh->objectName(), QStringLiteral("refreshButton"));
    EXPECT_TRUE(refresh->autoRaise());
    EXPECT_FALSE(refresh->icon().isNull());
}

TEST(PlainLabel, SizedAndHeadingLabelsTakeTheirFontFromTheParent)
{
    QWidget host;
    QFont base = host.font();
    // A known size of 10 points makes the expected sizes below independent of the platform's
    // default font. It is set before the labels are built from this host.
    base.setPointSizeF(10);
    host.setFont(base);
    struct Case {
        QLabel* label;
        int pixelSize;  // -1: the parent's size, in points
        double pointSize;
        bool bold;
        bool wordWrap;
    };
    // The -1 marks the unit a case does not use. A size of 14 is in pixels, a size of 0 keeps the
    // parent's 10 points, and a heading has 12 points under that parent.
    const Case cases[] = {
        {PlainLabel::sized(QStringLiteral("a"), &host, 14, true), 14, -1, true, false},
        {PlainLabel::sized(QStringLiteral("b"), &host, 0, false, true), -1, 10, false, true},
        {PlainLabel::heading(QStringLiteral("c"), &host), -1, 12, true, false},
        {PlainLabel::heading(QStringLiteral("d"), &host, true), -1, 12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->text().toStdString());
        EXPECT_EQ(c.label->textFormat(), Qt::PlainText);
        EXPECT_EQ(c.label->font().bold(), c.bold);
        EXPECT_EQ(c.label->wordWrap(), c.wordWrap);
        if (c.pixelSize > 0)
            EXPECT_EQ(c.label->font().pixelSize(), c.pixelSize);
        else
            EXPECT_NEAR(c.label->font().pointSizeF(), c.pointSize, 0.01);
    }
}
