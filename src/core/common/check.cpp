#include "core/common/check.h"

#include <cstring>

namespace Check {

void failed(const QLoggingCategory& area, const char* condition, const char* file, int line)
{
    // The path from the source tree's top (src/…, tests/…), not the build machine's.
    const char* shown = file;
    for (const char* top : {"/src/", "/tests/", "/bench/"}) {
        if (const char* at = std::strstr(file, top)) {
            shown = at + 1;
            break;
        }
    }
    Log::write(area, QtCriticalMsg,
               QStringLiteral("❌ Check failed: %1 at %2:%3")
                   .arg(QString::fromUtf8(condition), QString::fromUtf8(shown))
                   .arg(line));
}

}  // namespace Check
