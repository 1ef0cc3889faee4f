#pragma once

class SimpleDatabaseService;

// The tables that the areas' start-up repairs leave in the data folder of a
// fresh till: an empty partner table and the Service Item product. For tests
// of areas below those (the backups) that look at a started till's folder.
void writeFreshTillTables(SimpleDatabaseService& store);
