/*
 * Asks CatalogRights four questions about a user built for one table row: may they create a
 * product, edit one, manage attributes, see costs. A fresh User per row keeps the keys of one row
 * out of the next, and the row's text is printed when an answer is wrong. The closing checks ask
 * with a null user, which stands for nobody signed in.
 */
#include "ui/catalog/catalog_rights.h"
#include "core/users/user.h"

#include <gtest/gtest.h>

// Who may create and edit products, manage attributes and see costs.
TEST(CatalogRights, TheRightsTable)
{
    struct Case {
        const char* what;
        QStringList keys;
        bool admin;
        bool create, edit, attributes, cost;
    };
    const std::vector<Case> cases = {
        {"no rights", {}, false, false, false, false, false},
        {"the create key", {"products.create"}, false, true, false, false, false},
        {"its older form", {"product_create"}, false, true, false, false, false},
        {"the edit key", {"products.edit"}, false, false, true, false, false},
        {"its older form", {"product_edit"}, false, false, true, false, false},
        {"the view key does not edit",
         {"products.templates.view", "product_templates"},
         false,
         false,
         false,
         false,
         false},
        {"the attributes key", {"products.attributes"}, false, false, false, true, false},
        {"its older form", {"attributes"}, false, false, false, true, false},
        {"the cost key", {"inventory.cost_price_view"}, false, false, false, false, true},
        {"an administrator", {}, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        User user;
        user.username = QStringLiteral("u");
        // The administrator's row has no keys, so its four true answers come from this flag alone.
        user.isAdmin = c.admin;
        for (const QString& key : c.keys) user.accessRights.set(key, true);
        // The second argument chooses the question: false asks about a new product, true about an
        // existing one. "products.create" must give true here and false on the next line.
        EXPECT_EQ(CatalogRights::mayUseProductForm(&user, false), c.create) << c.what;
        EXPECT_EQ(CatalogRights::mayUseProductForm(&user, true), c.edit) << c.what;
        EXPECT_EQ(CatalogRights::mayManageAttributes(&user), c.attributes) << c.what;
        EXPECT_EQ(CatalogRights::mayViewCost(&user), c.cost) << c.what;
    }
    // Nobody signed in may do nothing.
    EXPECT_FALSE(CatalogRights::mayUseProductForm(nullptr, false));
    EXPECT_FALSE(CatalogRights::mayManageAttributes(nullptr));
    EXPECT_FALSE(CatalogRights::mayViewCost(nullptr));
}
