#pragma once

// Registers the payments area's start-up repairs with the table store: the
// counts of the payments list's chips kept beside the payments, made when
// missing and rebuilt when out of step (order 152, PaymentChipsIndex), at
// every opening of the store; the duplicate payment methods (order 800).
void registerPaymentsRepairs();
