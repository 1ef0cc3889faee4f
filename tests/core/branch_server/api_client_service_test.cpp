/*
 * Follows two paired devices through one store: pairing, token lookup, revoking, last-seen times
 * and the final list. The steps build on each other, so their order matters: the second device is
 * revoked before the lookups, and the first is touched before the list is read.
 */
#include "core/branch_server/api_client_service.h"
#include "core/data/data_services.h"
#include "support/test_graph.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ApiClientService, PairsAuthenticatesAndRevokes)
{
    TestGraph<DataServices> graph;
    ApiClientService clients(graph.store);

    const auto till = clients.pairDevice(QStringLiteral("Front till"));
    // The same name pairs again as a separate device with its own id and token; names are not
    // unique.
    const auto again = clients.pairDevice(QStringLiteral("Front till"));
    EXPECT_EQ(till.id, 1);
    EXPECT_EQ(again.id, 2);
    EXPECT_NE(till.token, again.token);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(till.token).hasMatch());

    // Only the hash is stored.
    const auto stored = graph.store.findRecord(ApiClientService::kTable, till.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(QString::fromStdString((*stored)["token_hash"].get<std::string>()),
              ApiClientService::hashToken(till.token));
    EXPECT_EQ(stored->dump().find(till.token.toStdString()), std::string::npos);
    EXPECT_EQ((*stored)["device_uuid"].get<std::string>().size(), 36u);
    EXPECT_TRUE((*stored)["last_seen_at"].is_null());
    // This is the well-known SHA-256 digest of "abc" in lower-case hex. Another hash or a salt
    // would stop the tokens already paired from matching their stored hashes.
    EXPECT_EQ(ApiClientService::hashToken(QStringLiteral("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    struct Case {
        const char* what;
        QString token;
        std::optional<long long> id;
    };
    clients.revokeDevice(again.id);
    // The token must match exactly: a trailing space is not trimmed, and presenting the stored
    // hash does not work, so reading the table gives nobody a way to sign in.
    for (const Case& c : std::vector<Case>{{"paired", till.token, till.id},
                                           {"revoked", again.token, std::nullopt},
                                           {"empty", QString(), std::nullopt},
                                           {"unknown", QString(64, QLatin1Char('a')), std::nullopt},
                                           {"the hash itself", ApiClientService::hashToken(till.token), std::nullopt},
                                           {"with a space", till.token + QLatin1Char(' '), std::nullopt}}) {
        const auto record = clients.authenticate(c.token);
        EXPECT_EQ(record ? std::optional<long long>((*record)["id"].get<long long>()) : std::nullopt, c.id) << c.what;
    }

    // The last-seen time is written once a minute at most.
    clients.touchLastSeen(till.id);
    const auto seen = graph.store.findRecord(ApiClientService::kTable, till.id);
    ASSERT_TRUE((*seen)["last_seen_at"].is_string());
    // The marker replaces the time just written, so a second write within the minute would be
    // noticed even if both times were equal.
    graph.store.mergeRecord(ApiClientService::kTable, till.id, Json{{"last_seen_at", "kept"}});
    clients.touchLastSeen(till.id);
    EXPECT_EQ((*graph.store.findRecord(ApiClientService::kTable, till.id))["last_seen_at"], "kept");

    const auto devices = clients.listDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices[0].active);
    EXPECT_FALSE(devices[1].active);
    EXPECT_EQ(devices[0].lastSeenAt, "kept");
    // A record whose name is null still gets a readable label.
    EXPECT_EQ(PairedDevice::fromRecord(Json{{"id", 9}, {"name", nullptr}}).name, "Unknown device");
}
