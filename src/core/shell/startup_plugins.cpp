#include "core/shell/startup_plugins.h"

StartupPlugins& StartupPlugins::instance()
{
    static StartupPlugins plugins;
    return plugins;
}
