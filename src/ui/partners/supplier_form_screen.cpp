/*
 * Passes everything to the base form: the supplier kind, the user's rights by address and the
 * right's name, adding no behaviour.
 */
#include "ui/partners/supplier_form_screen.h"

SupplierFormScreen::SupplierFormScreen(std::optional<Partner> partner, PartnerStore& store, CloudOperations& cloud,
                                       const SignedInUser& rights, QWidget* parent)
    : PartnerFormScreen(PartnerFormState::Kind::Supplier, std::move(partner), store, cloud, &rights,
                        QString::fromLatin1(kRight), parent)
{}
