#include "ui/widgets/layout_builder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

using namespace LayoutBuilder;

namespace {

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QString::fromLatin1(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// The widgets of a page, made the same way for the built and the
// hand-written layout.
struct Page {
    QWidget widget;
    QPushButton* back = button(&widget, "back");
    QLabel* title = new QLabel(QStringLiteral("Title"), &widget);
    QPushButton* close = button(&widget, "close");
    QLabel* nameLabel = new QLabel(QStringLiteral("Name"), &widget);
    QLineEdit* name = new QLineEdit(&widget);
    QPushButton* save = button(&widget, "save");

    std::vector<QRect> shown(Qt::LayoutDirection direction)
    {
        widget.setLayoutDirection(direction);
        widget.resize(480, 400);
        widget.show();
        QApplication::processEvents();
        std::vector<QRect> out;
        for (QWidget* w : std::initializer_list<QWidget*>{back, title, close, nameLabel, name, save})
            out.push_back(w->geometry());
        return out;
    }
};

// A page written as it looks lays its widgets out exactly where the same
// layouts written by hand put them, in both directions: the row's stretched
// item takes the room left, the stretch at the end holds the rest at the top,
// and the margins and spacings are the ones given.
TEST(LayoutBuilder, APageIsLaidOutWhereTheSameLayoutsWrittenByHandPutIt)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Page built;
        QBoxLayout* made =
            Column{
                Row{built.back, Stretched{built.title, 1}, built.close}.spacing(8),
                Space{10},
                Form{{built.nameLabel, built.name}, {built.save}},
                Stretch{},
            }
                .spacing(6)
                .margins(20, 12, 20, 12)
                .attachTo(&built.widget);
        ASSERT_EQ(built.widget.layout(), made);

        Page byHand;
        auto* column = new QVBoxLayout(&byHand.widget);
        column->setSpacing(6);
        column->setContentsMargins(20, 12, 20, 12);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(byHand.back);
        row->addWidget(byHand.title, 1);
        row->addWidget(byHand.close);
        column->addLayout(row);
        column->addSpacing(10);
        auto* form = new QFormLayout;
        form->addRow(byHand.nameLabel, byHand.name);
        form->addRow(byHand.save);
        column->addLayout(form);
        column->addStretch(1);

        const std::vector<QRect> expected = byHand.shown(direction);
        EXPECT_EQ(built.shown(direction), expected);
        // And it is the page it says: the title takes what the buttons leave.
        EXPECT_EQ(built.title->width(), 480 - 40 - built.back->width() - built.close->width() - 16);
        EXPECT_EQ(direction == Qt::RightToLeft, built.back->x() > built.close->x());
        EXPECT_EQ(built.back->y(), 12);
        EXPECT_LT(built.save->geometry().bottom(), 200);
    }
}

// A grid puts each item at its row and column, leaves a nullptr place empty
// and gives the stretched column the room left.
TEST(LayoutBuilder, AGridPlacesItsItemsAndStretchesItsColumn)
{
    QWidget page;
    QPushButton* a = button(&page, "a");
    QPushButton* b = button(&page, "b");
    QPushButton* c = button(&page, "c");
    QGridLayout* grid = Grid{{a, b}, {nullptr, Row{c}.noMargins()}}.columnStretch(1, 1).noMargins().attachTo(&page);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), a);
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), b);
    EXPECT_EQ(grid->itemAtPosition(1, 0), nullptr);
    ASSERT_NE(grid->itemAtPosition(1, 1)->layout(), nullptr);
    EXPECT_EQ(grid->itemAtPosition(1, 1)->layout()->itemAt(0)->widget(), c);
    page.resize(500, 200);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(a->width(), a->sizeHint().width());
    EXPECT_GT(b->width(), 300);
    EXPECT_EQ(c->x(), b->x());
}

// A place left out holds nothing, and a stretched item can be held to one side
// of its place: the same layout as addWidget(widget, factor, alignment).
TEST(LayoutBuilder, APlaceLeftOutAddsNothingAndAStretchedItemKeepsItsAlignment)
{
    QWidget page;
    QPushButton* a = button(&page, "a");
    QPushButton* b = button(&page, "b");
    QLayout* none = nullptr;
    QBoxLayout* row = Row{a, Item(nullptr), none, Stretched{b, 2, Qt::AlignTop}}.attachTo(&page);
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemAt(1)->widget(), b);
    EXPECT_EQ(row->stretch(1), 2);
    EXPECT_EQ(row->itemAt(1)->alignment(), Qt::AlignTop);
}
