/*
 * Swaps one folder for another with two renames and undoes the first when the second fails. The
 * short overload supplies QDir's rename; the long one holds the sequence and takes any rename
 * function.
 */
#include "core/data/folder_swap.h"

#include "core/common/pos_error.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString cannotMove(const QString& from, const QString& to)
{
    return QStringLiteral("Cannot move ") + from + QStringLiteral(" to ") + to;
}

}  // namespace

bool FolderSwap::replace(const QString& current, const QString& replacement, const QString& aside)
{
    return replace(current, replacement, aside,
                   [](const QString& from, const QString& to) { return QDir().rename(from, to); });
}

bool FolderSwap::replace(const QString& current, const QString& replacement, const QString& aside, const Rename& rename)
{
    // Noted before anything moves, since it later decides whether there is a folder to put back.
    const bool hadCurrent = QFileInfo::exists(current);
    if (hadCurrent && !rename(current, aside)) throw PosError(cannotMove(current, aside));
    if (rename(replacement, current)) return hadCurrent;

    QString message = cannotMove(replacement, current);
    if (hadCurrent) {
        // The way back is tried only while nothing stands at current, so it never renames onto
        // something left there.
        const bool back = !QFileInfo::exists(current) && rename(aside, current);
        if (!back) message += QStringLiteral("; the former folder is kept at ") + aside;
    }
    throw PosError(message);
}
