#pragma once

#include "core/data/core_table.h"

#include <string_view>
#include <vector>

// The fixed, ordered list of the core database's business tables.
const std::vector<CoreTable>& coreManifest();

// The manifest entry of a table; a name outside the manifest gets an entry
// with the columns id INTEGER and name TEXT.
CoreTable manifestFor(std::string_view tableName);
