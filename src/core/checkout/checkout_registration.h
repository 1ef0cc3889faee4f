#pragma once

// Registers the checkout area's start-up repair with the table store: the
// point-of-sale order lines (order 700).
void registerCheckoutRepairs();
