/*
 * Fixes PartnerFormScreen to the customer kind and passes null and empty for the arguments
 * customers leave unused.
 */
#include "ui/partners/customer_form_screen.h"

CustomerFormScreen::CustomerFormScreen(std::optional<Partner> partner, PartnerStore& store, CloudOperations& cloud,
                                       QWidget* parent)
    : PartnerFormScreen(PartnerFormState::Kind::Customer, std::move(partner), store, cloud, nullptr, {}, parent)
{}
