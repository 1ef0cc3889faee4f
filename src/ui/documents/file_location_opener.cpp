/*
 * Brings one local file up in the desktop's file manager, in two attempts behind a folder check. A
 * path outside both allowed folders is logged and dropped. Otherwise the D-Bus call goes first,
 * and xdg-open runs on the containing folder only when that call returns false. The caller is told
 * nothing of how it went.
 */
#include "ui/documents/file_location_opener.h"

#include "core/common/log.h"
#include "core/documents/document_files.h"
#include "core/documents/downloads_copy.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

constexpr int kFileManagerTimeoutMs = 5000;
const char* const kFileManagerService = "org.freedesktop.FileManager1";

// True only when a method reply comes back: an error reply or a timeout also gives false and leads
// to the xdg-open fallback. A service not registered on the session bus at this moment counts as
// not offered.
bool showItemsOverDBus(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const auto registered = bus.interface()->isServiceRegistered(QString::fromLatin1(kFileManagerService));
    if (!registered.isValid() || !registered.value()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kFileManagerService), QStringLiteral("/org/freedesktop/FileManager1"),
        QString::fromLatin1(kFileManagerService), QStringLiteral("ShowItems"));
    // ShowItems takes URIs, not plain paths, then a startup id.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

void FileLocationOpener::show(const QString& path)
{
    if (!DownloadsCopy::isInside(path) && !DocumentFiles::isInside(path)) {
        Log::warn(QStringLiteral("Not shown in the file manager, outside the documents folders: ") + path);
        return;
    }
    if (showItemsOverDBus(path)) return;
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    // The folder is passed because xdg-open given the file itself would open the document in its
    // viewer.
    opener.setArguments({QFileInfo(path).absolutePath()});
    opener.start();
    if (!opener.waitForStarted(kFileManagerTimeoutMs)) return;
    // Destroying a QProcess kills what it still runs, so xdg-open gets up to 5000 ms here to hand
    // the folder over.
    opener.waitForFinished(kFileManagerTimeoutMs);
}
