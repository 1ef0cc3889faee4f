#pragma once

// Registers the catalogue area's start-up repair with the table store: the
// Service Item product (order 400).
void registerCatalogRepairs();
