#pragma once

// The tables that hold the catalogue's products and their variants.
namespace CatalogTables {

inline constexpr const char* kProducts = "products";
inline constexpr const char* kVariants = "product_variants";

}  // namespace CatalogTables
