#pragma once

#include <QString>
#include <functional>

// Puts a replacement folder in the place of a current one, keeping the
// current one aside, as a restore or its undo does with the data and images
// folders. Whole folders are renamed, never copied.
class FolderSwap {
public:
    // Renames a folder; false when it could not.
    using Rename = std::function<bool(const QString& from, const QString& to)>;

    // Renames current to aside (when current exists), then replacement to
    // current. When the first rename fails nothing has changed; when the
    // second fails, aside is renamed back to current (when current is still
    // free). Either failure throws PosError naming the folders; when even the
    // way back fails the error says where the former folder now is.
    // Returns whether a former folder was put aside.
    static bool replace(const QString& current, const QString& replacement, const QString& aside);
    static bool replace(const QString& current, const QString& replacement, const QString& aside, const Rename& rename);
};
