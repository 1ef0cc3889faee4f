/*
 * Drives a Navigator through pushes, pops and replacements and checks which pages remain, telling
 * pages apart by object name. The second test follows the two page builders: the home builder
 * belongs to one navigator, while the launcher builder is static and has to be cleared when the
 * test ends.
 */
#include "ui/shell/navigator.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QLabel* page(const char* name)
{
    auto* label = new QLabel(QString::fromLatin1(name));
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QStringList names(const Navigator& navigator)
{
    QStringList list;
    for (QWidget* w : navigator.pages()) list << w->objectName();
    return list;
}

}  // namespace

TEST(NavigatorTest, StackOperationsKeepTheNewestPageOnTop)
{
    Navigator navigator;
    navigator.push(page("home"));
    navigator.push(page("a"));
    navigator.push(page("b"));
    EXPECT_EQ(names(navigator), QStringList({"home", "a", "b"}));
    EXPECT_EQ(navigator.top()->objectName(), "b");

    QPointer<QWidget> b = navigator.top();
    navigator.pop();
    EXPECT_EQ(names(navigator), QStringList({"home", "a"}));
    // No event loop runs here, so a deletion that pop() defers would stay pending; delivering the
    // posted DeferredDelete events lets the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull()) << "a page taken off the stack is deleted";

    navigator.replaceTop(page("c"));
    EXPECT_EQ(names(navigator), QStringList({"home", "c"}));
    navigator.pop();
    // The first pop takes c off; this one finds home alone and leaves it.
    navigator.pop();
    EXPECT_EQ(names(navigator), QStringList({"home"})) << "the last page stays";

    navigator.push(page("d"));
    navigator.replaceAll(page("only"));
    EXPECT_EQ(names(navigator), QStringList({"only"}));
    EXPECT_EQ(navigator.top()->objectName(), "only");
}

TEST(NavigatorTest, HomeIsBuiltAfreshAndLauncherReplacesEveryPage)
{
    Navigator navigator;
    int homesBuilt = 0;
    navigator.setHomeBuilder([&] {
        ++homesBuilt;
        return page("home");
    });
    navigator.goHome();
    navigator.push(page("a"));
    navigator.goHome();
    EXPECT_EQ(homesBuilt, 2);
    EXPECT_EQ(names(navigator), QStringList({"home"}));

    Navigator::setLauncherBuilder([] { return page("launcher"); });
    navigator.show();
    auto* frame = new QWidget;
    auto* deep = new QLabel(QStringLiteral("inside"), frame);
    navigator.push(frame);
    EXPECT_EQ(Navigator::of(deep), &navigator);
    Navigator::goToLauncher(deep);
    EXPECT_EQ(names(navigator), QStringList({"launcher"}));

    // A caller that is no longer shown does not navigate.
    auto* hidden = new QWidget;
    navigator.push(page("top"));
    // Index 0 puts the widget inside the navigator but beneath the shown page, so it has a
    // navigator yet is not visible. The loose label below has no navigator at all, and neither may
    // bring up the launcher.
    navigator.insertWidget(0, hidden);
    Navigator::goToLauncher(new QLabel(QStringLiteral("loose")));
    Navigator::goToLauncher(hidden);
    EXPECT_EQ(navigator.top()->objectName(), "top");
    Navigator::setLauncherBuilder({});
}
