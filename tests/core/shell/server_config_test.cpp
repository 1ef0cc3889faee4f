/*
 * Checks how the override for the cloud address is cleaned up and what is logged about it.
 */
#include "core/shell/server_config.h"

#include <gtest/gtest.h>

TEST(ServerConfig, AnOverrideIsTrimmedAndLoggedWithWhatBecomesOfIt)
{
    struct Case {
        const char* value;
        const char* origin;
        const char* line;  // empty: no override
    };
    // Outer spaces and all trailing slashes go, even a double one, and a blank value counts as no
    // override. The last case keeps its origin: the refusal of plain http to another host appears
    // only in the log line.
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {" https://staging.vaxelpos.com/ ", "https://staging.vaxelpos.com",
         "Cloud service at https://staging.vaxelpos.com (from VAXEL_POS_CLOUD_URL)"},
        {"http://127.0.0.1:8123//", "http://127.0.0.1:8123",
         "Cloud service at http://127.0.0.1:8123 (from VAXEL_POS_CLOUD_URL)"},
        {"http://localhost:9000", "http://localhost:9000",
         "Cloud service at http://localhost:9000 (from VAXEL_POS_CLOUD_URL)"},
        {"http://staging.vaxelpos.com", "http://staging.vaxelpos.com",
         "Cloud service at http://staging.vaxelpos.com (from VAXEL_POS_CLOUD_URL): refused, plain http goes to this "
         "computer only; nothing is sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString origin = ServerConfig::originOf(QString::fromUtf8(c.value));
        EXPECT_EQ(origin, QString::fromUtf8(c.origin));
        // Without an override there is no line to compare, so only the empty origin is checked.
        if (*c.line) {
            EXPECT_EQ(ServerConfig::overrideLine(origin), QString::fromUtf8(c.line));
        }
    }
}
