#pragma once

#include "ui/partners/partner_form_screen.h"

// Creates a supplier or edits a partner as a supplier, with the contractor
// switch and its fields (see PartnerFormScreen). Every save needs the right
// "partners.suppliers" of the signed-in user; it records no cloud operation.
class SupplierFormScreen : public PartnerFormScreen {
    Q_OBJECT
public:
    static constexpr const char* kRight = "partners.suppliers";

    SupplierFormScreen(std::optional<Partner> partner, PartnerStore& store, CloudOperations& cloud,
                       const SignedInUser& rights, QWidget* parent = nullptr);
};
