#pragma once

#include "core/common/json.h"

#include <QFileDevice>
#include <QString>
#include <optional>

// A small JSON object kept whole in one file, such as the preferences and the
// secure store's fallback. Failures throw PosError naming what the file is
// ("the preferences file") and never showing its content.
class JsonFile {
public:
    JsonFile() = delete;

    // The object in the file; an empty object when there is no file. Throws when
    // the file cannot be read or is not a JSON object (nesting too deep counts
    // as damaged), with a message that names the file and what to do; the file
    // is left as it is.
    static Json readObject(const QString& path, const QString& what);

    // Writes the object atomically (a temporary file renamed over the old one,
    // flushed to disk first), creating the folder readable only by this user
    // (AppPaths::makePrivateFolder): what is kept this way is settings and secrets. With permissions, the file has
    // them before any content is written. Throws when the data does not reach the
    // disk; the old file is then unchanged.
    static void writeObject(const QString& path, const Json& object, const QString& what,
                            std::optional<QFileDevice::Permissions> permissions = std::nullopt);
};
