/*
 * Fetches one dashboard from a cloud double through the wired program, then checks that logging
 * out empties the cached rows and that the next fetch yields nothing.
 */
#include "app_wiring.h"
#include "composition_root.h"
#include "support/older_cloud_double.h"
#include "support/temp_data_folder.h"
#include "support/test_graph.h"
#include "ui/shell/menu_screens.h"

#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

// The program's own wiring offers the cloud analytics to the menu, and
// signing the older account out drops the figures fetched with its token.
TEST(CloudAnalyticsWiring, TheMenuOpensTheDashboardAndSigningOutDropsTheFigures)
{
    TempDataFolder home;
    OlderCloudDouble cloud;
    ServiceOptions options = testServiceOptions();
    // The root is built from these options, so the double's origin has to be in them by then.
    options.olderCloudOrigin = cloud.origin();
    auto root = std::make_unique<CompositionRoot>(options);
    auto wiring = std::make_unique<AppWiring>(*root);
    EXPECT_TRUE(static_cast<bool>(MenuScreens::builderFor(QStringLiteral("DashboardScreen"))));

    root->store.initialize();
    ASSERT_TRUE(root->cloudAccount.login(QStringLiteral("owner@example.com"), QStringLiteral("account-password")));
    cloud.setAnalytics("/dashboard", {200, R"({"total_revenue": 5})"});
    ASSERT_TRUE(root->analytics.getDashboard());
    EXPECT_EQ(root->store.countRecords("analytics_cache"), 1u);
    root->cloudAccount.logout();
    EXPECT_EQ(root->store.countRecords("analytics_cache"), 0u);
    EXPECT_FALSE(root->analytics.getDashboard());

    // Pool tasks finish while the graph still stands; the wiring, built on a reference to the
    // root, then goes before it.
    QThreadPool::globalInstance()->waitForDone();
    wiring.reset();
    root.reset();
}
