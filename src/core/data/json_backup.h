#pragma once

#include <QString>

// Writes the archive made before the legacy table import: every file under the
// data folder except those with ".db" in their name, into
// vaxel_pos_backups/pre_sqlite_<stamp>.zip beside the data folder; reads it
// back to check that every file is there, and returns its path.
QString createJsonBackup(const QString& dataFolder);
