/*
 * Exercises the launcher page without a till behind it: each test fills a PosLauncherInputs by
 * hand, builds a PosLauncherScreen from it and reads the widgets back. Taps and buttons are
 * recorded in string lists through the callbacks in the inputs. Later changes go through
 * setInputs, which takes the whole set of inputs again, so the tests keep their copy and alter
 * only the field in question. Tests about visibility, focus or clicks show the window first, since
 * a widget reports none of these properly before that.
 */
#include "ui/pos_kit/pos_launcher_screen.h"
#include "core/l10n/localizations_scope.h"
#include "ui/pos_kit/pos_button.h"
#include "ui/pos_kit/pos_colors.h"
#include "ui/pos_kit/pos_copy.h"
#include "ui/pos_kit/pos_launcher_cell.h"
#include "ui/pos_kit/pos_scope.h"
#include "ui/pos_kit/pos_text.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The seven applications of the launcher, each recording its taps in opened.
QList<PosLauncherTile> sevenTiles(QStringList& opened)
{
    // The titles come from the English table whatever the locale is; the tests tell tiles apart by
    // id.
    QList<PosLauncherTile> tiles;
    for (const PosCopy::Tile& tile : PosCopy::english().tiles) {
        const QString id = tile.id;
        // The id is captured by value because the loop variable is gone when the tile is tapped.
        // The list is captured by reference, so it has to outlive the screen; the tests declare it
        // first for that reason.
        tiles.append({id, tile.title, tile.description, [&opened, id] { opened.append(id); }});
    }
    return tiles;
}

// No shift, backend state or button action is set here; a test that needs one adds it to the
// result.
PosLauncherInputs launcherInputs(QList<PosLauncherTile> tiles,
                                 const QDateTime& now = QDateTime(QDate(2026, 12, 14), QTime(9, 5)))
{
    PosLauncherInputs inputs;
    inputs.identity = PosTerminalIdentity{QStringLiteral("till-01"), QStringLiteral("Main Street"),
                                          QStringLiteral("v1.0 · Linux"), QStringLiteral("sara@shop.com")};
    inputs.firstName = QStringLiteral("Sara");
    inputs.now = now;
    inputs.tiles = std::move(tiles);
    return inputs;
}

class PosLauncherScreenTest : public ::testing::Test {
protected:
    // A fresh widget has no settled size or visibility, so the tests call this before they
    // measure, focus or click. A failed assertion here ends only this helper; the test that called
    // it goes on.
    void show(PosLauncherScreen& screen)
    {
        screen.resize(1000, 700);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // Without a host widget the scope covers the whole application, so a screen without a parent
    // finds its language too.
    LocalizationsScope scope{nullptr};
};

}  // namespace

TEST_F(PosLauncherScreenTest, GreetsByTheHourOfTheBuildTime)
{
    // The times lie at the edges of the greetings: 11:59 is still morning, 12:00 is afternoon and
    // 18:00 is evening. In Arabic the last two read the same.
    const struct {
        const char* language;
        QTime time;
        const char* name;
        const char* greeting;
    } cases[] = {
        {"en", QTime(11, 59), "Sara", "Good morning, Sara."},
        {"en", QTime(12, 0), "Sara", "Good afternoon, Sara."},
        {"en", QTime(18, 0), "", "Good evening."},
        {"ar", QTime(11, 59), "سارة", "صباح الخير، سارة."},
        {"ar", QTime(12, 0), "", "مساء الخير."},
        {"ar", QTime(18, 0), "سارة", "مساء الخير، سارة."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.time.toString().toStdString());
        scope.setLocale(QLocale(QString::fromLatin1(c.language)));
        PosLauncherInputs inputs = launcherInputs({}, QDateTime(QDate(2026, 12, 14), c.time));
        inputs.firstName = QString::fromUtf8(c.name);
        // A new screen is built for each case after the locale is set, so the greeting comes from
        // the construction alone. It need not be shown, as only the text is read.
        PosLauncherScreen screen(inputs);
        EXPECT_EQ(screen.greetingText()->text(), QString::fromUtf8(c.greeting));
    }
    scope.setLocale(QLocale(QStringLiteral("en")));
}

TEST_F(PosLauncherScreenTest, MetaLineOnlyWithAnOpenShift)
{
    PosLauncherInputs inputs = launcherInputs({});
    PosLauncherScreen screen(inputs);
    show(screen);
    // isVisible() is false for every child of a window that is not shown, so this says something
    // only after show().
    EXPECT_FALSE(screen.metaText()->isVisible());

    PosOpenShiftSummary shift;
    // The 59 seconds show that the time is cut to the minute, not rounded: 07:04:59 reads 07:04,
    // not 07:05.
    shift.openedAt = QDateTime(QDate(2026, 12, 14), QTime(7, 4, 59));
    inputs.openShift = shift;
    screen.setInputs(inputs);
    EXPECT_TRUE(screen.metaText()->isVisible());
    EXPECT_EQ(screen.metaText()->text(), QStringLiteral("Shift open since 07:04"));
}

TEST_F(PosLauncherScreenTest, SevenTilesFillFourRowsNumberedInOrder)
{
    QStringList opened;
    PosLauncherScreen screen(launcherInputs(sevenTiles(opened)));
    show(screen);
    // Seven tiles at two to a row make three full rows and one with a single tile. The last row
    // still has two places, and the empty one holds a null pointer, which the loop below has to
    // skip.
    const QList<QList<PosLauncherCell*>> rows = screen.rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.last()[1], nullptr);
    QStringList numbers, ids;
    for (const auto& row : rows) {
        for (PosLauncherCell* cell : row) {
            if (!cell) continue;
            numbers.append(cell->numberLabel()->text());
            ids.append(cell->tile().id);
        }
    }
    EXPECT_EQ(numbers, QStringList({"01", "02", "03", "04", "05", "06", "07"}));
    EXPECT_EQ(ids.first(), QStringLiteral("pos_app"));
    EXPECT_EQ(ids.last(), QStringLiteral("settings_app"));
    // Two cells of a row side by side, of one width; the last row's first
    // cell keeps its half.
    EXPECT_NEAR(rows[0][0]->width(), rows[0][1]->width(), 1);
    EXPECT_EQ(rows[0][0]->y(), rows[0][1]->y());
    // A lone tile must not stretch over the whole row. The tolerance of one pixel covers a width
    // that does not divide evenly.
    EXPECT_NEAR(rows[3][0]->width(), rows[0][0]->width(), 1);
    EXPECT_EQ(rows[0][0]->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PosLauncherScreenTest, ActivateKeysAndClickRunTheTile)
{
    const struct {
        const char* how;
        Qt::Key key;  // Qt::Key_unknown: a click
        bool runs;
    } cases[] = {
        {"Enter", Qt::Key_Return, true},  {"keypad Enter", Qt::Key_Enter, true}, {"Space", Qt::Key_Space, true},
        {"click", Qt::Key_unknown, true}, {"a letter", Qt::Key_A, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QStringList opened;
        // Screen and list are new for each case, so a tap recorded in one case cannot hide a
        // missing one in the next.
        PosLauncherScreen screen(launcherInputs(sevenTiles(opened)));
        show(screen);
        // The third tile of the table is the inventory, whose id is expected below.
        PosLauncherCell* inventory = screen.cells()[2];
        if (c.key == Qt::Key_unknown) {
            QTest::mouseClick(inventory, Qt::LeftButton, {}, inventory->rect().center());
        } else {
            inventory->setFocus();
            QTest::keyClick(inventory, c.key);
        }
        // The whole list is compared, so a tile that ran twice for one key would fail as well.
        EXPECT_EQ(opened, c.runs ? QStringList{QStringLiteral("inventory_app")} : QStringList());
    }
}

TEST_F(PosLauncherScreenTest, FocusAndHoverShowOnTheCell)
{
    QStringList opened;
    PosLauncherScreen screen(launcherInputs(sevenTiles(opened)));
    show(screen);
    PosLauncherCell* cell = screen.cells()[0];
    const QColor blue = PosColors::color(PosColors::kBlue);
    // The pixel at (1, 1) lies on the cell's edge, where the focus is drawn. It is read before the
    // focus too, to show that the blue comes from the focus.
    EXPECT_NE(cell->grab().toImage().pixelColor(1, 1), blue);
    cell->setFocus();
    // A widget has the focus only once its window is active, which the window system may report
    // late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell->hasFocus(); }, 2000));
    EXPECT_EQ(cell->grab().toImage().pixelColor(1, 1), blue);

    EXPECT_NE(cell->numberLabel()->style().color, blue);
    // Enter and leave are sent straight to the cell, so the real pointer plays no part.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(cell, &enter);
    EXPECT_TRUE(cell->isHovered());
    EXPECT_EQ(cell->numberLabel()->style().color, blue);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cell, &leave);
    EXPECT_FALSE(cell->isHovered());
}

TEST_F(PosLauncherScreenTest, ANewStatusKeepsTheFocusedTileAndShowsInTheScope)
{
    QStringList opened;
    PosLauncherInputs inputs = launcherInputs(sevenTiles(opened));
    PosLauncherScreen screen(inputs);
    show(screen);
    screen.cells()[3]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.cells()[3]->hasFocus(); }, 2000));
    // Kept to compare the object itself: a cell built anew would look the same but would have lost
    // the keyboard's focus.
    PosLauncherCell* focused = screen.cells()[3];

    inputs.backend = PosBackendState{true, 4, QDateTime(QDate(2026, 12, 14), QTime(9, 4))};
    // Moves the time from 9:05 to 9:06, as a launcher's clock would, together with the new state.
    inputs.now = inputs.now.addSecs(60);
    screen.setInputs(inputs);
    EXPECT_EQ(screen.scope()->backend(), inputs.backend);
    EXPECT_EQ(screen.cells()[3], focused);
    EXPECT_TRUE(focused->hasFocus());

    // Fewer tiles (a right taken away) build the grid again.
    inputs.tiles = inputs.tiles.mid(0, 2);
    screen.setInputs(inputs);
    // Two tiles fill one row, where seven needed four.
    EXPECT_EQ(screen.rows().size(), 1);
}

TEST_F(PosLauncherScreenTest, LockAndSignOutButtons)
{
    QStringList pressed;
    PosLauncherInputs inputs = launcherInputs({});
    inputs.onLock = [&] { pressed.append(QStringLiteral("lock")); };
    inputs.onSignOut = [&] { pressed.append(QStringLiteral("sign out")); };
    PosLauncherScreen screen(inputs);
    show(screen);
    EXPECT_EQ(screen.lockButton()->text(), QStringLiteral("Lock terminal"));
    EXPECT_EQ(screen.lockButton()->variant(), PosButtonVariant::secondary);
    EXPECT_EQ(screen.signOutButton()->variant(), PosButtonVariant::ghost);
    QTest::mouseClick(screen.lockButton(), Qt::LeftButton);
    QTest::mouseClick(screen.signOutButton(), Qt::LeftButton);
    // Each action ran exactly once, in the order of the clicks.
    EXPECT_EQ(pressed, QStringList({"lock", "sign out"}));
}
