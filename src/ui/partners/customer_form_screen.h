#pragma once

#include "ui/partners/partner_form_screen.h"

// Creates a customer or edits a partner as a customer (see PartnerFormScreen).
class CustomerFormScreen : public PartnerFormScreen {
    Q_OBJECT
public:
    CustomerFormScreen(std::optional<Partner> partner, PartnerStore& store, CloudOperations& cloud,
                       QWidget* parent = nullptr);
};
