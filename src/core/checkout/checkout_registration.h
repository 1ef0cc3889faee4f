#pragma once

// Registers the checkout area's start-up repairs with the table store: the
// sold lines and product totals kept beside the orders, made when missing and
// rebuilt when out of step (order 150, SoldProductsIndex), the counts of the
// order history's state chips, likewise (order 153, OrderChipsIndex), and the
// point-of-sale order lines (order 700).
void registerCheckoutRepairs();
