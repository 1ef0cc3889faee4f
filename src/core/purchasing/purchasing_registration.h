#pragma once

// Registers the purchasing area's start-up repair with the table store: the
// purchase order lines (order 500).
void registerPurchasingRepairs();
