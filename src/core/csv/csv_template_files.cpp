/*
 * Reads the templates from the program's Qt resources and writes them, or a caller's own text, to
 * disk through AtomicFile. Both ways of saving a template load its text first, so an unknown name
 * throws before a folder is made.
 */
#include "core/csv/csv_template_files.h"

#include "core/common/app_paths.h"
#include "core/common/atomic_file.h"
#include "core/common/pos_error.h"

#include <QDir>
#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays at file scope.
static void initCsvTemplates() { Q_INIT_RESOURCE(csv_templates); }

QString CsvTemplateFiles::text(const QString& name)
{
    initCsvTemplates();
    QFile file(QStringLiteral(":/templates/") + name);
    if (!file.open(QIODevice::ReadOnly)) throw PosError(QStringLiteral("No CSV template named ") + name);
    return QString::fromUtf8(file.readAll());
}

QString CsvTemplateFiles::saveTo(const QString& name, const QString& folder)
{
    const QString content = text(name);
    // mkpath() also returns true for a folder that already exists.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw PosError(QStringLiteral("cannot create the folder ") + folder);
    const QString path = AppPaths::join(folder, name);
    AtomicFile::write(path, content.toUtf8());
    return path;
}

QString CsvTemplateFiles::saveToDownloads(const QString& name) { return writeToDownloads(name, text(name)); }

QString CsvTemplateFiles::writeToDownloads(const QString& name, const QString& text)
{
    const QString folder = AppPaths::downloadsDir();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw PosError(QStringLiteral("Could not access downloads directory"));
    const QString path = AppPaths::join(folder, name);
    AtomicFile::write(path, text.toUtf8());
    return path;
}

QString CsvTemplateFiles::exportFileName(const QString& prefix, const QDateTime& at)
{
    QString stamp = at.toLocalTime().toString(Qt::ISODateWithMs);
    // Windows allows no colon in a file name. With the next step, 2025-03-01T14:05:09.123 becomes
    // 2025-03-01T14-05-09.
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    if (const qsizetype dot = stamp.indexOf(QLatin1Char('.')); dot >= 0) stamp.truncate(dot);
    return prefix + stamp + QStringLiteral(".csv");
}
