/*
 * Points VAXEL_POS_HOME at a temporary folder and puts the earlier state back at the end.
 */
#include "temp_data_folder.h"

#include "core/common/app_paths.h"

TempDataFolder::TempDataFolder()
{
    // qgetenv gives empty bytes for an unset variable too, so being set is kept apart.
    hadHome_ = qEnvironmentVariableIsSet("VAXEL_POS_HOME");
    previousHome_ = qgetenv("VAXEL_POS_HOME");
    qputenv("VAXEL_POS_HOME", dir_.path().toUtf8());
}

TempDataFolder::~TempDataFolder()
{
    if (hadHome_) {
        qputenv("VAXEL_POS_HOME", previousHome_);
    } else {
        qunsetenv("VAXEL_POS_HOME");
    }
}

QString TempDataFolder::dataDir() const { return AppPaths::dataDir(); }

QString TempDataFolder::filePath(const QString& relative) const { return AppPaths::join(dir_.path(), relative); }
