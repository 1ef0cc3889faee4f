#include "core/common/app_paths.h"
#include "core/common/log.h"
#include "core/data/app_database.h"
#include "ui/shell/main_window.h"

#include <QApplication>
#include <QLabel>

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
