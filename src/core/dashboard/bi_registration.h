#pragma once

// Registers the dashboard area's start-up repair with the table store: the BI
// report's rows and sums kept beside the orders, made when missing and rebuilt
// when out of step (order 151, BiOrdersIndex), at every opening of the store
// (start-up, after a restore).
void registerBiRepairs();
