#pragma once

// Registers the payments area's start-up repair with the table store: the
// duplicate payment methods (order 800).
void registerPaymentsRepairs();
