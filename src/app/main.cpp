#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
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
    std::unique_ptr<AppDatabase> db;
    try {
        Log::start(QStringLiteral("Opening the core database in ") + AppPaths::dataDir());
        db = AppDatabase::open(AppPaths::dataDir());
        Log::ok(QStringLiteral("Core database ready"));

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
        auto* error = new QLabel(QStringLiteral("Could not start: ") + QString::fromUtf8(e.what()));
        error->setTextFormat(Qt::PlainText);
        error->setAlignment(Qt::AlignCenter);
        error->setWordWrap(true);
        window.setCentralWidget(error);
    }
    window.showCentred();
    return app.exec();
}
