/*
 * Pins the rights catalogue, the table that pairs dotted keys with flat ones, and the two
 * decisions built on them: whether a user holds a right, and which screen opens after sign-in. A
 * right counts as held when the user is an administrator, or when the key itself or its single
 * alias partner is true in the user's map. The catalogue tests fix order and counts, so adding or
 * moving a key means updating the numbers here. The decision tests run tables of cases through
 * users built by userWith.
 */
#include "core/users/access_rights.h"
#include "user_builder.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(AccessRightsCatalogue, HoldsEightyTwoDistinctKeysInOrder)
{
    const QStringList& keys = AccessRights::catalogue();
    // A fatal assertion, because the fixed indexes below would read out of range in a shorter
    // list.
    ASSERT_EQ(keys.size(), 82);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 82);
    EXPECT_EQ(keys.first(), "inventory.view");
    EXPECT_EQ(keys[11], "pos.dashboard");
    // Index 57 holds the last dotted key and 58 the first flat one. Together with the 58 dotted
    // keys counted below, that leaves 82 - 58 = 24 flat keys.
    EXPECT_EQ(keys[57], "analytics.view");
    EXPECT_EQ(keys[58], "pos_access");
    EXPECT_EQ(keys.last(), "warehouse");
    const auto dotted = std::count_if(keys.begin(), keys.end(), [](const QString& k) { return k.contains('.'); });
    EXPECT_EQ(dotted, 58);
    for (const auto& k : AccessRights::outsideCatalogue()) EXPECT_FALSE(keys.contains(k)) << k.toStdString();
    EXPECT_EQ(AccessRights::outsideCatalogue().size(), 7);
}

TEST(AccessRightsCatalogue, AliasTableHasTwentyThreePairsWithoutRepeats)
{
    const auto& pairs = AccessRights::aliasPairs();
    ASSERT_EQ(pairs.size(), 23u);
    QSet<QString> seen;
    for (const auto& [dotted, legacy] : pairs) {
        EXPECT_FALSE(seen.contains(dotted)) << dotted.toStdString();
        EXPECT_FALSE(seen.contains(legacy)) << legacy.toStdString();
        // Both halves go into one set, so a key may appear once in the whole table, on either
        // side. That keeps a lookup in either direction down to one possible answer.
        seen << dotted << legacy;
        EXPECT_TRUE(dotted.contains('.'));
        EXPECT_FALSE(legacy.contains('.'));
    }
    EXPECT_EQ(pairs[3],
              std::make_pair(QStringLiteral("pos.operations.change_price"), QStringLiteral("pos_change_price")));
    for (const char* unpaired : {"orders_view", "odoo_sync", "firebase_test"}) {
        EXPECT_FALSE(seen.contains(QString::fromUtf8(unpaired))) << unpaired;
    }
    EXPECT_EQ(AccessRights::legacyKeyOf("settings.full_access"), "settings");
    EXPECT_EQ(AccessRights::dottedKeyOf("attributes"), "products.attributes");
    // Each lookup works in one direction: a flat key given to legacyKeyOf, or a dotted key given
    // to dottedKeyOf, yields no value even though its pair exists.
    EXPECT_FALSE(AccessRights::legacyKeyOf("settings").has_value());
    EXPECT_FALSE(AccessRights::dottedKeyOf("settings.full_access").has_value());
}

TEST(AccessRightsCheck, RecordCheckAliasesAndAdmin)
{
    struct Case {
        const char* what;
        RightsMap rights;
        bool isAdmin;
        const char* key;
        bool expected;
    };
    // A true value under either name of a pair is enough, so pos.access false with pos_access true
    // still grants. The lookup stops after one step: settings reaches its partner
    // settings.full_access but not settings.view. The administrator flag outranks the map,
    // including an explicit false and keys that no list contains.
    const std::vector<Case> cases{
        {"own key granted", {{"pos.dashboard", true}}, false, "pos.dashboard", true},
        {"own key false", {{"pos.dashboard", false}}, false, "pos.dashboard", false},
        {"absent key", {}, false, "pos.dashboard", false},
        {"dotted check met by flat key", {{"pos_change_price", true}}, false, "pos.operations.change_price", true},
        {"flat check met by dotted key", {{"pos.operations.change_price", true}}, false, "pos_change_price", true},
        {"reverse lookup of a catalogue pair", {{"products.templates.view", true}}, false, "product_templates", true},
        {"the pair grants only its partner", {{"products.templates.view", true}}, false, "products.create", false},
        {"a false partner grants nothing", {{"pos_access", false}}, false, "pos.access", false},
        {"own false, partner true", {{"pos.access", false}, {"pos_access", true}}, false, "pos.access", true},
        {"one step deep: no chain to other pairs", {{"settings", true}}, false, "settings.view", false},
        {"one step deep: app key is not an alias", {{"settings", true}}, false, "system.settings", false},
        {"key without a partner", {{"orders_view", true}}, false, "orders_view", true},
        {"key without a partner grants nothing else", {{"orders_view", true}}, false, "pos.access", false},
        {"letter case matters", {{"pos.access", true}}, false, "POS.ACCESS", false},
        {"letter case matters through the alias", {{"pos.access", true}}, false, "POS_ACCESS", false},
        {"admin holds a catalogue key", {}, true, "pos.financial.all", true},
        {"admin holds a key outside the catalogue", {}, true, "inventory.access", true},
        {"admin holds a key used nowhere", {}, true, "no.such.key", true},
        {"admin holds even what his map refuses", {{"pos.access", false}}, true, "pos.access", true},
    };
    for (const auto& c : cases) {
        const User u = userWith("u", c.rights, c.isAdmin);
        EXPECT_EQ(AccessRights::check(u, QString::fromUtf8(c.key)), c.expected) << c.what;
        // The pointer overload has to agree with the reference overload on each row.
        EXPECT_EQ(AccessRights::check(&u, QString::fromUtf8(c.key)), c.expected) << c.what;
    }
}

TEST(AccessRightsCheck, NobodySignedInHoldsNothing)
{
    // A null user stands for nobody signed in and is answered with false, both for catalogue keys
    // and for one outside it.
    const User* nobody = nullptr;
    for (const auto& key : AccessRights::catalogue()) EXPECT_FALSE(AccessRights::check(nobody, key));
    EXPECT_FALSE(AccessRights::check(nobody, QStringLiteral("inventory.access")));
}

TEST(AccessRightsLanding, DashboardOrAllFinancialOrAdministratorOpensTheLauncher)
{
    using L = AccessRights::SignInLanding;
    struct Case {
        const char* what;
        RightsMap rights;
        bool isAdmin;
        L expected;
    };
    // The launcher needs pos.dashboard, pos.financial.all or the administrator flag. A dashboard
    // entry stored as false counts as not held, and a single financial right such as
    // pos.financial.cash does not stand in for the full one.
    const std::vector<Case> cases{
        {"selling only", {{"pos.access", true}, {"pos_access", true}}, false, L::restrictedSessions},
        {"no rights", {}, false, L::restrictedSessions},
        {"dashboard", {{"pos.dashboard", true}}, false, L::launcher},
        {"all financial", {{"pos.financial.all", true}}, false, L::launcher},
        {"one financial right is not enough", {{"pos.financial.cash", true}}, false, L::restrictedSessions},
        {"dashboard refused", {{"pos.dashboard", false}, {"pos.access", true}}, false, L::restrictedSessions},
        {"administrator with an empty map", {}, true, L::launcher},
    };
    for (const auto& c : cases) {
        const User u = userWith("u", c.rights, c.isAdmin);
        EXPECT_EQ(AccessRights::landingAfterSignIn(&u), c.expected) << c.what;
    }
    // With no user the result is the restricted screen, the same as for a user without rights.
    EXPECT_EQ(AccessRights::landingAfterSignIn(nullptr), L::restrictedSessions);
}
