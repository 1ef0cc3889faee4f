/*
 * Brings the interface up and switches its language while it runs. start() resolves the language,
 * installs the text scope, applies the look, then puts a page stack in the window and asks the
 * home builder for the first page. languageCode_ is the state these steps share, so it is resolved
 * before the scope and the look use it. navigator() gives null until start() has run.
 */
#include "ui/shell/my_app.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/preferences_store.h"
#include "core/l10n/localizations_scope.h"
#include "core/shell/app_locale.h"
#include "core/shell/screen_service.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigator.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"
#include "ui/widgets/wheel_focus_guard.h"

#include <QApplication>
#include <QTimer>

MyApp::MyApp(MainWindow& window, NotificationService& notifications, PreferencesStore& preferences,
             ScreenService& screen, HomeBuilder home, QObject* parent)
    : QObject(parent),
      window_(window),
      notifications_(notifications),
      preferences_(preferences),
      screen_(screen),
      home_(std::move(home))
{}

// scope_ is a QPointer: if the scope has already been destroyed it reads null, and deleting null
// does nothing.
MyApp::~MyApp() { delete scope_; }

void MyApp::start()
{
    try {
        chosen_ = AppLocale::loadSaved(preferences_);
    } catch (const std::exception& e) {
        // A failed read is not fatal: chosen_ stays empty and the language is resolved from the
        // system locale.
        Log::error(QStringLiteral("Error reading the saved language: ") + PosError::displayOf(e));
    }
    languageCode_ = AppLocale::resolve(chosen_, QLocale::system());
    WheelFocusGuard::install();
    scope_ = new LocalizationsScope(qApp, QLocale(languageCode_));
    applyLook();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::modeChanged, this, [this] { applyLook(); });

    navigator_ = new Navigator;
    window_.setCentralWidget(navigator_);
    navigator_->setHomeBuilder([this]() -> QWidget* {
        QWidget* home = home_ ? home_(*this) : nullptr;
        // Once the home is drawn, the screen is measured and logged.
        QTimer::singleShot(0, navigator_, [this] {
            // Queued with navigator_ as its context, so the call is dropped if the navigator is
            // destroyed first. It runs again after each return home.
            const QWidget* window = navigator_->window();
            screen_.initialize(window->width(), window->height(), window->devicePixelRatioF());
        });
        return home;
    });
    navigator_->goHome();
}

void MyApp::setLocale(const QString& languageCode)
{
    try {
        AppLocale::save(preferences_, languageCode);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Error saving the language: ") + PosError::displayOf(e));
        return;
    }
    // Reached only once the save has succeeded, so the language in use does not run ahead of the
    // stored one.
    chosen_ = languageCode;
    languageCode_ = AppLocale::resolve(chosen_, QLocale::system());
    applyLook();
    // The scope exists only from start() on.
    if (scope_) scope_->setLocale(QLocale(languageCode_));
}

// Reads languageCode_ through isArabic(), so a new language must be resolved before this is
// called.
void MyApp::applyLook()
{
    QApplication::setLayoutDirection(isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    OdooTheme::apply(ThemeNotifier::instance().mode(), isArabic());
}
