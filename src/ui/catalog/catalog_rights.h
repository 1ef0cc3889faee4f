#pragma once

#include <QString>

struct User;

// Who may do what on the catalogue screens. Each operation asks at the
// moment it runs (a save, a change of an attribute), not only when its
// screen is drawn. Nobody (no user signed in) may do anything.
namespace CatalogRights {

inline constexpr const char* kCreateProducts = "products.create";
inline constexpr const char* kEditProducts = "products.edit";
inline constexpr const char* kManageAttributes = "products.attributes";
inline constexpr const char* kManageCategories = "products.categories";
inline constexpr const char* kViewCost = "inventory.cost_price_view";

// A new template needs the create right, an existing one the edit right
// (seeing the product list is not enough to change a product).
bool mayUseProductForm(const User* user, bool editing);
bool mayManageAttributes(const User* user);
// Adding, editing, deleting and importing categories.
bool mayManageCategories(const User* user);
// Cost fields are shown (and written) only with this right.
bool mayViewCost(const User* user);

}  // namespace CatalogRights
