#pragma once

// How the branch stock of the cloud judges one product: unknown (no figure,
// a stale one, or the cache not loaded), not tracked (not a stock-tracked
// good), in stock, or blocked (tracked and none left in the branch).
enum class StockAvailability { unknown, notTracked, inStock, blocked };
