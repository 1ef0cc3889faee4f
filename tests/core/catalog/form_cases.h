#pragma once

#include "core/catalog/product_template.h"

// A stored template of the form's tests: a shirt sold by the dozen.
inline ProductTemplate storedShirt()
{
    ProductTemplate t;
    t.id = 5;
    t.name = QStringLiteral("Shirt");
    t.listPrice = 12.0;
    t.standardPrice = 0.5;
    t.categId = 2;
    t.categName = QStringLiteral("Shirts");
    t.uomId = 11;
    t.uomCategoryId = 1;
    t.qtyAvailable = 3.0;
    t.type = QStringLiteral("consu");
    return t;
}
