#pragma once

#include <QString>

// One usable sale tax of the ERP's tax records.
struct SaleTax {
    long long id = 0;
    // Empty when the record has none.
    QString name;
    // A percentage.
    double rate = 0;
    // Prices are entered with this tax included.
    bool priceInclude = false;
};
