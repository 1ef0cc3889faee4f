#pragma once

// Registers the sales area's start-up repair with the table store: the
// customer invoice lines (order 600).
void registerSalesRepairs();
