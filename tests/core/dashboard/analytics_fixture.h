#pragma once

#include "core/common/time.h"
#include "core/dashboard/analytics_services.h"
#include "support/older_cloud_double.h"
#include "support/test_graph.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

// The analytics client over a till's store on a temporary folder, talking to
// the older cloud double, signed in with the double's token, the clock fixed.
class AnalyticsTest : public ::testing::Test {
public:
    static inline const QDateTime kFetchTime{QDate(2025, 3, 7), QTime(9, 30)};
    // Short enough for a test, long enough for a loaded machine; the stalls
    // that must outlast it last longer still.
    static constexpr std::chrono::milliseconds kTestTimeout{1500};
    static constexpr int kStallMs = 3500;

    static ServiceOptions analyticsOptions(const OlderCloudDouble& cloud)
    {
        ServiceOptions options = testServiceOptions();
        options.olderCloudOrigin = cloud.origin();
        options.analyticsTimeout = kTestTimeout;
        return options;
    }

    OlderCloudDouble cloud;
    TestGraph<AnalyticsServices> graph{analyticsOptions(cloud)};
    AnalyticsService& analytics = graph.analytics;

    void SetUp() override
    {
        Clock::setFixed(kFetchTime);
        graph.store.initialize();
        graph.settings.setAuthToken(QString::fromStdString(cloud.token()));
    }
    void TearDown() override { Clock::reset(); }

    void at(qint64 msAfterFetch) { Clock::setFixed(kFetchTime.addMSecs(msAfterFetch)); }
    std::size_t calls() const { return cloud.analyticsRequests().size(); }
    static std::string dashboardBody(double revenue)
    {
        return Json{{"total_revenue", revenue},
                    {"transaction_count", 3},
                    {"top_products", Json::array({Json{{"product_name", "Tea"}, {"revenue_pct", 60}}})}}
            .dump();
    }
};
