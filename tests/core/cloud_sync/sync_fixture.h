#pragma once

#include "core/cloud_sync/sync_services.h"
#include "core/common/pos_error.h"
#include "core/common/time.h"
#include "core/data/simple_database_service.h"
#include "support/cloud_double.h"
#include "support/test_graph.h"

#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The services graph in front of the cloud double, on a till enrolled with
// the double's token, with a clock the test moves.
inline ServiceOptions syncTestOptions(const CloudDouble& cloud, std::chrono::milliseconds timeout)
{
    ServiceOptions options = testServiceOptions();
    options.isEnrolled = {};  // the machine credentials decide
    options.cloudApiUrl = cloud.apiUrl();
    options.cloudTimeout = timeout;
    return options;
}

// The message a call fails with (PosError); empty when it does not fail.
inline std::string refusalOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const PosError& e) {
        return PosError::messageOf(e).toStdString();
    }
    return {};
}

// Graph is the part the test needs (SyncServices or one above it).
template <typename Graph>
class SyncFixtureOf : public ::testing::Test {
protected:
    // Generous for a loaded machine; the stalls that must time out outlast it well.
    static constexpr std::chrono::milliseconds kClientTimeout{1200};

    void SetUp() override
    {
        now_ = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
        Clock::set([this] { return now_; });
        graph_ = std::make_unique<TestGraph<Graph>>(syncTestOptions(cloud, kClientTimeout));
        graph().store.initialize();
        graph().machineCredentials.save(QStringLiteral("branch-7"), QStringLiteral("Main Street"),
                                        QString::fromStdString(cloud.token()), QStringLiteral("acme"));
    }
    void TearDown() override
    {
        graph_.reset();
        Clock::reset();
    }

    TestGraph<Graph>& graph() { return *graph_; }
    PosCloudOutboxService& outbox() { return graph().cloudOutbox; }
    SimpleDatabaseService& store() { return graph().store; }
    void advance(std::chrono::milliseconds by) { now_ = now_.addMSecs(by.count()); }
    qint64 nowMs() const { return now_.toMSecsSinceEpoch(); }

    // One queued operation of this kind with a small payload.
    QString queue(const QString& type = QStringLiteral("customer.upsert"), const Json& payload = Json{{"n", 1}})
    {
        return outbox().writeEvent(type, payload, QStringLiteral("terminal-1"));
    }
    Json row(const QString& clientOpId) { return outbox().getByClientOpId(clientOpId).value_or(Json()); }

    CloudDouble cloud;

private:
    QDateTime now_;
    std::unique_ptr<TestGraph<Graph>> graph_;
};

using SyncFixture = SyncFixtureOf<SyncServices>;
