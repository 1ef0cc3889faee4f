/*
 * Shows the settings in tabs and carries out what the tabs ask for. The constructor builds the
 * widgets, loads the form into them and then sets the texts, in that order. The tabs hold the
 * edited values and emit requests; this screen answers them with dialogs, pickers or pages. Saving
 * and resetting run through BackgroundTask, whose handlers report the end in a snack bar and a
 * signal. Two flags guard saving: loaded_ keeps a form that was never filled from being written,
 * and saving_ keeps a second save from starting during the first.
 */
#include "ui/settings/settings_screen.h"

#include "core/backup/backup_service.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/settings_service.h"
#include "core/shell/notification_service.h"
#include "core/users/user_service.h"
#include "ui/settings/background_task.h"
#include "ui/settings/backup_settings_tab.h"
#include "ui/settings/country_dialog.h"
#include "ui/settings/general_settings_tab.h"
#include "ui/settings/reset_app_data_action.h"
#include "ui/settings/reset_app_data_dialog.h"
#include "ui/settings/settings_form_load.h"
#include "ui/settings/settings_widgets.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using W = SettingsWidgets;

constexpr int kShortMessageMs = 3000;

// Must match the order of the addTab() calls in build(). The users tab is optional, so its index
// is valid only while withUsers_ is true.
enum Tab { kGeneralTab = 0, kBackupTab = 1, kUsersTab = 2 };

}  // namespace

// withUsers_ has to be settled before build(), which reads it to decide on the third tab.
// loadSettings() needs the tabs that build() creates.
SettingsScreen::SettingsScreen(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("settingsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    const auto user = services_.users.currentUser();
    // The users tab needs both a registered screen and a user who is an administrator or has the
    // access right.
    withUsers_ = static_cast<bool>(MenuScreens::builderFor(QString::fromLatin1(kUsersScreen))) &&
                 ((user && user->isAdmin) || services_.users.hasAccess(QStringLiteral("users_management")));
    build();
    loadSettings();
    retranslate();
}

// Creates the widgets without texts; retranslate() fills them in, so that a language change can
// use the same path.
void SettingsScreen::build()
{
    setStyleSheet(QStringLiteral(
        "#settingsScreen { background: palette(window); }"
        "#settingsActionBar { background: palette(base); border-bottom: 1px solid palette(mid); }"
        "QScrollArea#generalSettingsTab, QScrollArea#backupSettingsTab,"
        " #generalSettingsPage, #backupSettingsPage { background: transparent; }"
        "QTabWidget::pane { border: none; }"
        "QTabBar { background: palette(base); }"
        "QTabBar::tab { background: transparent; color: palette(text); padding: 10px 22px; border: none;"
        " border-bottom: 2px solid transparent; }"
        "QTabBar::tab:selected { color: palette(highlight); border-bottom: 2px solid palette(highlight); }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    actionBar_ = new QWidget(this);
    actionBar_->setObjectName(QStringLiteral("settingsActionBar"));
    actionBar_->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(actionBar_);
    bar->setContentsMargins(16, 8, 16, 8);
    save_ = new QPushButton(actionBar_);
    save_->setObjectName(QStringLiteral("saveSettingsButton"));
    save_->setIcon(MaterialIcons::icon(QStringLiteral("save"), 18, Qt::white));
    save_->setCursor(Qt::PointingHandCursor);
    // Stays off until loadSettings() has filled the form.
    save_->setEnabled(false);
    connect(save_, &QPushButton::clicked, this, &SettingsScreen::saveSettings);
    bar->addWidget(save_);
    bar->addStretch(1);
    refresh_ = new QToolButton(actionBar_);
    refresh_->setObjectName(QStringLiteral("refreshBackupsButton"));
    refresh_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 22, palette().color(QPalette::Text)));
    refresh_->setIconSize(QSize(22, 22));
    refresh_->setAutoRaise(true);
    refresh_->setMinimumHeight(36);
    bar->addWidget(refresh_);
    column->addWidget(actionBar_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setDrawBase(false);
    general_ = new GeneralSettingsTab(tabs_);
    backup_ = new BackupSettingsTab(services_.backups, services_.pickers, tabs_);
    tabs_->addTab(general_, MaterialIcons::icon(QStringLiteral("settings"), 18, palette().color(QPalette::Text)),
                  QString());
    tabs_->addTab(backup_, MaterialIcons::icon(QStringLiteral("backup"), 18, palette().color(QPalette::Text)),
                  QString());
    if (withUsers_) {
        QWidget* users = MenuScreens::builderFor(QString::fromLatin1(kUsersScreen))();
        // A registered builder may still return null. Clearing withUsers_ then keeps retranslate()
        // from naming a tab that was not added.
        if (users) {
            tabs_->addTab(users, MaterialIcons::icon(QStringLiteral("people"), 18, palette().color(QPalette::Text)),
                          QString());
        } else {
            withUsers_ = false;
        }
    }
    column->addWidget(tabs_, 1);

    // Connected after the tabs are added, so the first tab becoming current while they are built
    // does not come through here. That is why showActionBar() is called once by hand at the end.
    // The backup list is read again each time its tab is opened.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        showActionBar();
        if (index == kBackupTab) backup_->loadBackups();
    });
    connect(refresh_, &QToolButton::clicked, backup_, &BackupSettingsTab::loadBackups);
    connect(general_, &GeneralSettingsTab::logoRequested, this, &SettingsScreen::chooseLogo);
    connect(general_, &GeneralSettingsTab::countryRequested, this, &SettingsScreen::chooseCountry);
    connect(general_, &GeneralSettingsTab::linkRequested, this, &SettingsScreen::openLink);
    connect(general_, &GeneralSettingsTab::testNotificationsRequested, this, &SettingsScreen::createTestNotifications);
    connect(general_, &GeneralSettingsTab::resetRequested, this, &SettingsScreen::resetAppData);
    connect(general_, &GeneralSettingsTab::pageRequested, this, &SettingsScreen::openPage);
    showActionBar();
}

void SettingsScreen::retranslate()
{
    const AppLocalizations* shared = &AppLocalizations::in(this);
    const L* texts = shared;
    save_->setText(texts->saveSettings());
    refresh_->setToolTip(texts->refreshBackups());
    tabs_->setTabText(kGeneralTab, texts->general());
    tabs_->setTabText(kBackupTab, texts->backup());
    if (withUsers_) tabs_->setTabText(kUsersTab, texts->users());
}

void SettingsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void SettingsScreen::showEvent(QShowEvent* event)
{
    // Checked at every showing, because the signed-in user or the enrolment may have changed since
    // the screen was last seen.
    refreshDangerZone();
    QWidget::showEvent(event);
}

// Save belongs to the general tab and refresh to the backup tab; on the users tab both are hidden.
void SettingsScreen::showActionBar()
{
    const int tab = tabs_->currentIndex();
    save_->setVisible(tab == kGeneralTab);
    refresh_->setVisible(tab == kBackupTab);
}

// Reads everything before touching a widget, and sets loaded_ last, so an exception at any step
// leaves it false and Save disabled.
void SettingsScreen::loadSettings()
{
    try {
        const SettingsFormState form = SettingsFormLoad::load(services_.settings, services_.backups, services_.store);
        general_->setForm(form);
        backup_->setSettings(form.autoBackup, form.backupsToKeep);
        loaded_ = true;
    } catch (const std::exception& e) {
        // The fields stay empty, and so Save stays off: writing them would
        // wipe every setting.
        const QString error = PosError::messageOf(e);
        Log::fail(QStringLiteral("Error loading settings: ") + error);
        // The constructor calls this method before the screen can be visible, so the message waits
        // for the event loop. With this as the context object, the call is dropped if the screen
        // is destroyed first.
        QTimer::singleShot(0, this, [this, error] {
            const AppLocalizations* texts = &AppLocalizations::in(this);
            failure(texts->errorLoadingSettings(error));
        });
    }
    save_->setEnabled(loaded_);
}

SettingsFormState SettingsScreen::form() const { return general_->form(); }

// Turns a validation result into the message for the user; none gives an empty text.
QString SettingsScreen::problemText(SettingsFormState::Problem problem) const
{
    using P = SettingsFormState::Problem;
    const L* texts = &AppLocalizations::in(this);
    const qint64 most = SettingsFormState::kMaxScaleDigits;
    // Takes the text method of the field's name as a member pointer, so both digit fields share
    // one message: productCodeDigits puts that field's translated name and the limit
    // kMaxScaleDigits into it.
    auto range = [&](QString (L::*name)() const) {
        const QString field = (texts->*name)();
        return texts->settingsDigitsOutOfRange(field, most);
    };
    switch (problem) {
        case P::productCodeDigits:
            return range(&L::productCodeDigits);
        case P::weightDigits:
            return range(&L::weightDigits);
        case P::scaleDigitsTogether:
            return texts->settingsScaleDigitsTooMany(most);
        case P::weightDivisor:
            return texts->settingsWeightDivisorTooSmall();
        case P::none:
            break;
    }
    return {};
}

// Each attempt that gets past the first guard ends in one saveFinished signal: at once when the
// form is invalid, otherwise from one of the task's two handlers.
void SettingsScreen::saveSettings()
{
    if (!loaded_ || saving_) return;
    const SettingsFormState form = general_->form();
    // Checked before the task starts, so an invalid form shows its message without the progress
    // text and leaves saving_ untouched.
    if (const auto problem = form.validate(); problem != SettingsFormState::Problem::none) {
        failure(problemText(problem));
        Q_EMIT saveFinished(false);
        return;
    }
    saving_ = true;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // The work gets the settings service and its own copy of the form, not the screen, so edits
    // made while it runs are not part of this save. save() can still report a problem, which is
    // shown like one found above.
    BackgroundTask::run<SettingsFormState::Problem>(
        this, texts->savingSettings(), [&settings = services_.settings, form] { return form.save(settings); },
        [this](SettingsFormState::Problem problem) {
            saving_ = false;
            const bool saved = problem == SettingsFormState::Problem::none;
            if (saved) {
                const AppLocalizations* now = &AppLocalizations::in(this);
                success(now->settingsSavedSuccessfully());
            } else {
                failure(problemText(problem));
            }
            Q_EMIT saveFinished(saved);
        },
        [this](const QString& error) {
            // Has to be cleared on failure as well, or the guard at the top would ignore every
            // later save.
            saving_ = false;
            const AppLocalizations* now = &AppLocalizations::in(this);
            failure(now->errorSavingSettings(error));
            Q_EMIT saveFinished(false);
        });
}

void SettingsScreen::chooseLogo()
{
    const QString path = services_.pickers.image(this);
    // An empty path means no picture was chosen; the present logo stays.
    if (!path.isEmpty()) general_->setLogoPath(path);
}

void SettingsScreen::chooseCountry()
{
    // The dialog starts from the country now in the form, which may not be saved yet. No answer
    // leaves it as it is.
    if (const auto country = CountryDialog::choose(this, general_->form().country)) general_->setCountry(*country);
}

// One message covers three cases: an invalid address, no opener supplied, and an opener that
// returns false.
void SettingsScreen::openLink(const QString& url)
{
    const QUrl link(url);
    if (link.isValid() && services_.openUrl && services_.openUrl(link)) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    failure(texts->settingsCouldNotOpen(url));
}

// Opens the page of a section in a scaffold of its own; a section without a page builder is
// ignored.
void SettingsScreen::openPage(SettingsSections::Section section)
{
    const SettingsSections::PageBuilder build = SettingsSections::pageOf(section);
    if (!build) return;
    const bool labels = section == SettingsSections::Section::printingAndLabels;
    OdooScaffold::open(
        this,
        [labels](const QObject* context) {
            // Looks the title up from the context it is handed, not from this screen. There are
            // two titles: one for printingAndLabels and one for any other section that has a page.
            return labels ? AppLocalizations::in(context).barcodeLabelSettings()
                          : AppLocalizations::in(context).settingsClockDevice();
        },
        OdooScaffold::applicationOf(this, QStringLiteral("settings_app")), build,
        FrameServices{services_.users, services_.notifications, services_.versions});
}

// Makes one notification of each of three kinds and reports success only if all three calls
// returned true.
void SettingsScreen::createTestNotifications()
{
    const AppLocalizations* shared = &AppLocalizations::in(this);
    const L* texts = shared;
    NotificationService& notifications = services_.notifications;
    bool all =
        notifications.addSystemNotification(texts->testSystemNotificationTitle(), texts->testSystemNotificationBody(),
                                            Json{{"test", true}, {"type", "system"}});
    // The call stands to the left of &&, so it is made even when an earlier one failed. If the
    // first returns false and this one true, all becomes true && false, which is false, and the
    // third is still attempted.
    all = notifications.addNetworkNotification(texts->testNetworkMessageTitle(), texts->testNetworkMessageBody(),
                                               Json{{"test", true}, {"client_id", "test123"}}) &&
          all;
    all = notifications.addAdminNotification(texts->testAdminAlertTitle(), texts->testAdminAlertBody(),
                                             Json{{"test", true}, {"supplier_id", "test456"}}) &&
          all;
    // Success is told only for notifications that were made.
    if (all)
        success(texts->createdTestNotificationsSnack(), kShortMessageMs);
    else
        failure(texts->settingsTestNotificationsFailed());
}

// Shows the reset section only to a signed-in administrator on a till known not to be enrolled.
void SettingsScreen::refreshDangerZone()
{
    // Starts as true so that doubt hides the section: if the query throws, this value stays, and a
    // missing isEnrolled function also counts as enrolled.
    bool enrolled = true;
    try {
        enrolled = !services_.isEnrolled || services_.isEnrolled();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Could not tell whether the till is enrolled: ") + PosError::displayOf(e));
    }
    const auto user = services_.users.currentUser();
    general_->setDangerZoneShown(!enrolled && user && user->isAdmin);
}

// Asks both questions first and starts the task only with a password in hand. The password is
// verified inside the task by ResetAppDataAction, so a wrong one comes back as an outcome, not as
// an error.
void SettingsScreen::resetAppData()
{
    const auto password = ResetAppDataDialog::ask(this);
    if (!password) return;
    const AppLocalizations* texts = &AppLocalizations::in(this);
    // The work captures the services, the defaults and the password, but not the screen.
    // AppDataReset is created inside it and lives until run() has returned.
    BackgroundTask::run<ResetAppDataAction::Outcome>(
        this, texts->settingsResetRunning(),
        [&users = services_.users, &store = services_.store, &backups = services_.backups,
         defaults = services_.freshStoreDefaults, password = *password] {
            AppDataReset reset(store, backups, defaults);
            return ResetAppDataAction(users, reset).run(password);
        },
        [this](const ResetAppDataAction::Outcome& outcome) {
            // Looked up again when the task ends, since the language may have changed while it
            // ran.
            const AppLocalizations* now = &AppLocalizations::in(this);
            using R = ResetAppDataAction::Refusal;
            // A refusal means nothing was reset. An exception from the reset goes to the error
            // handler below; resetFinished is emitted in either case.
            if (outcome.refusal == R::wrongPassword)
                failure(now->settingsResetWrongPassword());
            else if (outcome.refusal == R::notAdministrator)
                failure(now->settingsResetNeedsAdmin());
            else
                success(now->settingsResetDone(), kShortMessageMs);
            Q_EMIT resetFinished();
        },
        [this](const QString& error) {
            const AppLocalizations* now = &AppLocalizations::in(this);
            failure(now->settingsResetError(error));
            Q_EMIT resetFinished();
        });
}

// The caller may choose how long the message stays; failure() leaves that to the snack bar's
// default.
void SettingsScreen::success(const QString& text, int durationMs)
{
    SnackBar::showColored(this, text, W::kGreen, durationMs);
}

void SettingsScreen::failure(const QString& text) { SnackBar::showColored(this, text, W::kRed); }
