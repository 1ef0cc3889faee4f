/*
 * Loads and saves one JSON object per file and reports failures as PosErrors. Reading keeps three
 * outcomes apart: an absent file is an empty object, a failed read is an error, and content that
 * is no JSON object counts as damaged. Writing makes the folder first, then hands the finished
 * text to AtomicFile.
 */
#include "core/common/json_file.h"

#include "core/common/app_paths.h"
#include "core/common/atomic_file.h"

#include "core/common/pos_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Json JsonFile::readObject(const QString& path, const QString& what)
{
    QFile file(path);
    if (!file.exists()) return Json::object();
    if (!file.open(QIODevice::ReadOnly)) {
        throw PosError(QStringLiteral("Could not read %1 %2: %3").arg(what, path, file.errorString()));
    }
    const QByteArray data = file.readAll();
    // readAll reports a failure only through error(); without this check a partly read file would
    // be parsed and called damaged.
    if (file.error() != QFileDevice::NoError) {
        throw PosError(QStringLiteral("Could not read %1 %2: %3").arg(what, path, file.errorString()));
    }
    // The three texts are filled in together, so a %1 inside the path stays as it is.
    const auto damaged = [&](const QString& reason) {
        return PosError(QStringLiteral("%1 %2 is damaged (%3); it was left as it is. Put back a good copy of it, or "
                                       "move it out of its folder to start without what it held, and start the "
                                       "program again.")
                            .arg(what.left(1).toUpper() + what.mid(1), path, reason));
    };
    Json parsed;
    try {
        parsed = JsonText::parseLimited(data);
    } catch (const JsonText::ParseError& e) {
        throw damaged(e.message());
    }
    if (!parsed.is_object()) throw damaged(QStringLiteral("not a JSON object"));
    return parsed;
}

void JsonFile::writeObject(const QString& path, const Json& object, const QString& what,
                           std::optional<QFileDevice::Permissions> permissions)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!AppPaths::makePrivateFolder(dir)) {
        throw PosError(QStringLiteral("Could not save %1: the folder %2 cannot be created").arg(what, dir));
    }
    // Bytes that are not valid UTF-8 become replacement characters; a strict dump would throw an
    // exception that is no PosError.
    const std::string text = object.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
    try {
        AtomicFile::write(path, QByteArray::fromStdString(text), permissions);
    } catch (const AtomicFile::WriteError& e) {
        throw PosError(QStringLiteral("Could not save %1 %2: %3").arg(what, path, e.reason()));
    }
}
