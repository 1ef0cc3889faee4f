#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/data/simple_database_service.h"
#include "core/data/startup_repairs.h"
#include "core/shell/notification_service.h"
#include "core/shell/version_check_service.h"
#include "ui/shell/main_window.h"
#include "ui/shell/update_guard.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vaxel-pos"));
    QApplication::setApplicationVersion(QStringLiteral(VAXEL_POS_VERSION));

    MainWindow window;
    auto showMessage = [&window](const QString& text) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        window.setCentralWidget(label);
    };
    try {
        Log::start(QStringLiteral("Opening the data folder ") + AppPaths::dataDir());
        auto& store = SimpleDatabaseService::instance();
        store.initialize();
        if (store.anotherInstanceRunning()) {
            Log::stop(QStringLiteral("Another copy of the program is using ") + AppPaths::dataDir());
            showMessage(QStringLiteral("VAXEL POS is already running on this computer."));
            window.showCentred();
            return app.exec();
        }
        try {
            StartupRepairs(store).fixVariantAssociations();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("Variant associations not fixed: ") + QString::fromUtf8(e.what()));
        }

        VersionCheckService::setUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
        NotificationService::instance().initialize();
        VersionCheckService::instance().initialize();
        // The unforced check runs off the UI thread; the home, behind its update
        // guard, shows once it is done.
        auto* startupCheck = new QFutureWatcher<bool>(&window);
        QObject::connect(startupCheck, &QFutureWatcher<bool>::finished, &window, [&window, startupCheck] {
            window.setCentralWidget(new UpdateGuard(window.takeCentralWidget()));
            startupCheck->deleteLater();
        });
        startupCheck->setFuture(QtConcurrent::run([] { return VersionCheckService::instance().checkForUpdates(); }));
    } catch (const std::exception& e) {
        Log::fail(QStringLiteral("Could not start: ") + QString::fromUtf8(e.what()));
        showMessage(QStringLiteral("Could not start: ") + QString::fromUtf8(e.what()));
    }
    window.showCentred();
    return app.exec();
}
