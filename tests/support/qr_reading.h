#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Reading the codes on a printed page back in tests, with zbarimg.
namespace QrReading {

// The texts of the QR codes zbarimg finds in the picture, one a line; sets
// error when zbarimg is missing or does not finish.
inline QString decoded(const QImage& image, QString* error)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty()) {
        *error = QStringLiteral("zbarimg is missing: install zbar-tools (scripts/install-deps.sh does)");
        return {};
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.png"));
    image.save(file);
    QProcess process;
    process.start(zbarimg,
                  {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sqrcode.enable"), file});
    if (!process.waitForFinished(30000)) {
        *error = QStringLiteral("zbarimg did not finish");
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace QrReading
