/*
 * Hands out the StartupPlugins object that SharedInstance holds.
 */
#include "core/shell/startup_plugins.h"

#include "core/common/shared_instance.h"

#include <memory>

StartupPlugins& StartupPlugins::instance() { return SharedInstance<StartupPlugins>::get(); }
