/*
 * Exercises the parts that carry the running program: MyApp inside a MainWindow, the periodic
 * timers as start-up and restores drive them, and the screen for a second instance. Layout
 * direction, font, theme mode and the periodic tasks are shared by the whole process, so tests
 * that change them put them back before they end. Several checks first let the event loop run,
 * because effects may still be queued when a call returns.
 */
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/common/secure_store.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "core/shell/app_startup.h"
#include "core/shell/notification_service.h"
#include "core/shell/periodic_work.h"
#include "core/shell/shell_services.h"
#include "core/shell/startup_plugins.h"
#include "core/shell/version_check_service.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "support/wheel_events.h"
#include "ui/shell/already_running_screen.h"
#include "ui/shell/main_window.h"
#include "ui/shell/my_app.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/periodic_timers.h"
#include "ui/shell/theme_notifier.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A home page that shows one text of the active language.
class HomeLabel : public QLabel {
public:
    HomeLabel() { retranslate(); }

protected:
    void changeEvent(QEvent* event) override
    {
        // The text is fetched again on a language change, so the label follows the language
        // without being rebuilt; other events go straight to QLabel.
        if (event->type() == QEvent::LanguageChange) retranslate();
        QLabel::changeEvent(event);
    }

private:
    void retranslate() { setText(AppLocalizations::in(this).login()); }
};

// A tall form in a scroll area, its fields far apart.
struct ScrolledForm {
    // The widgets start without parents. Adding the fields to the layout gives them to the body,
    // setWidget gives the body to the area, and the area leaves through the home builder, so this
    // struct deletes nothing.
    QScrollArea* area = new QScrollArea;
    QComboBox* combo = new QComboBox;
    QComboBox* editable = new QComboBox;
    QSpinBox* spin = new QSpinBox;
    QDoubleSpinBox* amount = new QDoubleSpinBox;
    QDateEdit* date = new QDateEdit(QDate(2026, 12, 17));
    QDateTimeEdit* moment = new QDateTimeEdit(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));

    ScrolledForm()
    {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        // The combo boxes begin at their first item, so only a turn towards later items can change
        // them; the spin boxes at 5 of 0 to 100 can move either way.
        combo->addItems({QStringLiteral("English"), QStringLiteral("Arabic"), QStringLiteral("French")});
        editable->setEditable(true);
        editable->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        spin->setRange(0, 100);
        spin->setValue(5);
        amount->setRange(0, 100);
        amount->setValue(5);
        for (QWidget* field : fields()) {
            column->addWidget(field);
            // Six gaps of 300 make at least 1800 pixels of height against a window of 300, so the
            // page has room to scroll.
            column->addSpacing(300);
        }
        area->setWidget(body);
        area->setWidgetResizable(true);
    }
    QList<QWidget*> fields() const { return {combo, editable, spin, amount, date, moment}; }
    static QString valueOf(QWidget* field)
    {
        // Number and date fields share QAbstractSpinBox. A field that is neither that nor a combo
        // box would give a null pointer here, so a new kind in fields() needs its own branch.
        if (auto* box = qobject_cast<QComboBox*>(field)) return box->currentText();
        return qobject_cast<QAbstractSpinBox*>(field)->text();
    }
};

}  // namespace

// Scrolling a form over its fields moves the page, not their values; a
// field takes the wheel once it has the focus.
TEST(MyApp, TheWheelScrollsTheFormOverFieldsWithoutFocusAndTurnsOnlyTheFocusedOne)
{
    TestGraph<ShellServices> graph;
    MainWindow window;
    ScrolledForm form;
    MyApp root(window, graph.notifications, graph.preferences, graph.screen, [&form](MyApp&) { return form.area; });
    root.start();
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = form.area->verticalScrollBar();
    for (QWidget* field : form.fields()) {
        SCOPED_TRACE(field->metaObject()->className());
        form.area->ensureWidgetVisible(field);
        // Lets the scroll and layout settle before the bar's value is taken as the starting point.
        QCoreApplication::processEvents();
        // This value serves both halves: the turn without focus must leave it, and the turn with
        // focus must change it.
        const QString before = ScrolledForm::valueOf(field);
        const int scrolled = bar->value();
        wheelOver(field);
        EXPECT_EQ(ScrolledForm::valueOf(field), before) << "the wheel changed a field without focus";
        EXPECT_FALSE(field->hasFocus()) << "the wheel gave the field the focus";
        EXPECT_NE(bar->value(), scrolled) << "the page did not scroll";

        // The first turn moved the page, so the field is brought back into view before it is
        // turned again.
        form.area->ensureWidgetVisible(field);
        field->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        wheelOver(field);
        EXPECT_NE(ScrolledForm::valueOf(field), before) << "the focused field did not take the wheel";
        // The next field is then tried while none holds the focus.
        field->clearFocus();
    }
}

// The page pointer and the build counter together show that a language change reaches the existing
// page: a rebuilt home would change the pointer and raise the count to 2.
TEST(MyApp, SetLocaleStoresTheLanguageAndMirrorsEveryPageInPlace)
{
    TestGraph<ShellServices> graph;
    PreferencesStore& prefs = graph.preferences;
    MainWindow window;
    int homesBuilt = 0;
    MyApp root(window, graph.notifications, prefs, graph.screen, [&homesBuilt](MyApp&) {
        ++homesBuilt;
        return new HomeLabel;
    });
    root.start();
    window.show();
    auto* page = dynamic_cast<HomeLabel*>(root.navigator()->top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->text(), "Login");
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);

    root.setLocale("ar");
    QCoreApplication::processEvents();
    EXPECT_EQ(prefs.getString("language_code"), "ar");
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(QApplication::font().family(), OdooTheme::kArabicFamily);
    EXPECT_EQ(root.navigator()->top(), page);  // the same page, redrawn
    EXPECT_EQ(page->text(), "تسجيل الدخول");
    // The new text therefore came through HomeLabel's changeEvent and not from a second call of
    // the builder.
    EXPECT_EQ(homesBuilt, 1);

    // The theme switch keeps the language and the page.
    ThemeNotifier::instance().setMode(ThemeMode::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), OdooTheme::darkTheme().page);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    ThemeNotifier::instance().setMode(ThemeMode::light);

    root.setLocale("en");
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_NE(QApplication::font().family(), OdooTheme::kArabicFamily);
    EXPECT_EQ(page->text(), "Login");
    EXPECT_EQ(prefs.getString("language_code"), "en");
}

TEST(MyApp, ASavedArabicComesBackAtTheNextStart)
{
    TestGraph<ShellServices> graph;
    PreferencesStore& prefs = graph.preferences;
    // Written before MyApp exists, as if an earlier run had left it.
    prefs.setString("language_code", "ar");
    MainWindow window;
    MyApp root(window, graph.notifications, prefs, graph.screen, [](MyApp&) { return new HomeLabel; });
    root.start();
    EXPECT_TRUE(root.isArabic());
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    // Returns the application-wide direction and font to English for the tests that follow.
    root.setLocale("en");
}

// Runs the start-up twice with the same services, once through to the end and once with the theme
// step throwing, and looks at the timers each time.
TEST(PeriodicTimers, RunOnTheirPeriodsWithNoTickDuringStartUpAndStopOnALateFailure)
{
    TestGraph<ShellServices, SettingsServices> graph;
    SimpleDatabaseService db(graph.home.dataDir());
    SettingsService& settings = graph.settings;
    VersionCheckService versions(QStringLiteral("http://127.0.0.1:9/api/v1"), {}, 500ms);
    // Atomic, so the count holds whichever thread runs a task.
    std::atomic<int> ticks = 0;
    PeriodicWork::setTasks({[&ticks](const QString&) { ++ticks; }, [&ticks] { ++ticks; }, {}, {}});

    for (const bool themeFails : {false, true}) {
        SCOPED_TRACE(themeFails);
        PeriodicTimers timers(settings);
        AppStartup::Host host;
        // The host's callbacks hold the round's timers by reference, so both are made afresh in
        // each round and the run ends before they go.
        host.startSyncTimer = [&timers](const QString& version) { timers.startSync(version); };
        host.startSnapshotTimer = [&timers] { timers.startSnapshot(); };
        host.stopTimers = [&timers] { timers.stop(); };
        host.applyThemeMode = [themeFails](bool) {
            if (themeFails) throw PosError(QStringLiteral("no theme"));
        };
        const auto result = AppStartup::build({db, settings, graph.currencyFormat, graph.notifications, versions,
                                               graph.startupPlugins, graph.preferences, graph.secureStore},
                                              host)
                                .run();
        EXPECT_EQ(result.outcome, themeFails ? StartupSequence::Outcome::failed : StartupSequence::Outcome::completed);
        // After a failure both timers must be at rest, so a program that did not start does no
        // work in the background.
        EXPECT_EQ(timers.syncTimer().isActive(), !themeFails);
        EXPECT_EQ(timers.snapshotTimer().isActive(), !themeFails);
        // In milliseconds: 60000 is one minute for the sync and 300000 is five minutes for the
        // snapshot.
        EXPECT_EQ(timers.syncTimer().interval(), 60000);
        EXPECT_EQ(timers.snapshotTimer().interval(), 300000);
        EXPECT_FALSE(timers.syncTimer().isSingleShot());
        // The count is carried across both rounds, so zero at the end means neither of them ran a
        // task.
        EXPECT_EQ(ticks, 0);
    }
    // The tasks refer to the local counter, so they must be cleared before it goes out of scope.
    PeriodicWork::setTasks({});
}

TEST(PeriodicTimers, RestWhileARestoreSwapsTheDataFolder)
{
    TestGraph<SettingsServices> graph;
    SimpleDatabaseService db(graph.home.dataDir());
    db.initialize();
    SettingsService& settings = graph.settings;
    PeriodicTimers timers(settings);
    timers.followRestores(db);
    // Only the sync timer is started, so the test can tell a resumed timer from one that was never
    // running.
    timers.startSync(QStringLiteral("t"));
    {
        // The restore lasts as long as this object; leaving the block ends it and lets the timers
        // resume.
        auto barrier = db.beginRestore();
        QCoreApplication::processEvents();
        EXPECT_FALSE(timers.syncTimer().isActive());
        EXPECT_FALSE(timers.snapshotTimer().isActive());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(timers.syncTimer().isActive());
    EXPECT_FALSE(timers.snapshotTimer().isActive()) << "a timer that did not run stays off";
}

TEST(AlreadyRunningScreen, CloseEndsTheProgramWithCodeZero)
{
    // Starts at -1, so a zero can only come from the callback.
    int code = -1;
    // The exit is passed in as a function, so the click reports its code here and the test process
    // goes on.
    AlreadyRunningScreen screen(nullptr, [&code](int c) { code = c; });
    screen.show();
    EXPECT_EQ(screen.closeButton()->text(), "Close");
    QTest::mouseClick(screen.closeButton(), Qt::LeftButton);
    EXPECT_EQ(code, 0);
}
