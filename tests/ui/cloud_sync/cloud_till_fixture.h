#pragma once

#include "core/cloud_sync/cloud_cashier_services.h"
#include "core/common/time.h"
#include "core/l10n/localizations_scope.h"
#include "support/cloud_double.h"
#include "support/test_graph.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

// The cloud till's dialogs in front of the cloud double, on a till enrolled
// with its token, with a clock the test moves.
class CloudTillFixture : public ::testing::Test {
protected:
    static constexpr int kCloudTillWaitMs = 10000;
    static constexpr std::chrono::milliseconds kCloudTillTimeout{1200};

    void SetUp() override
    {
        now_ = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
        Clock::set([this] { return now_; });
        ServiceOptions options = testServiceOptions();
        options.isEnrolled = {};
        options.cloudApiUrl = cloud.apiUrl();
        options.cloudTimeout = kCloudTillTimeout;
        graph_ = std::make_unique<TestGraph<CloudCashierServices>>(options);
        graph().store.initialize();
        graph().machineCredentials.save(QStringLiteral("branch-7"), QStringLiteral("Main Street"),
                                        QString::fromStdString(cloud.token()), QStringLiteral("acme"));
        screen.resize(900, 600);
        screen.show();
    }
    void TearDown() override
    {
        graph_.reset();
        Clock::reset();
    }

    TestGraph<CloudCashierServices>& graph() { return *graph_; }
    void advance(std::chrono::milliseconds by) { now_ = now_.addMSecs(by.count()); }
    // The shown dialog of that kind over the screen, once there is one
    // (closed ones may linger until deleted).
    template <typename T>
    T* shown()
    {
        T* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (T* child : screen.findChildren<T*>()) {
                    if (child->isVisible()) found = child;
                }
                return found != nullptr;
            },
            kCloudTillWaitMs));
        return found;
    }

    LocalizationsScope scope{nullptr};
    CloudDouble cloud;
    QWidget screen;

private:
    QDateTime now_;
    std::unique_ptr<TestGraph<CloudCashierServices>> graph_;
};
