/*
 * Opens the collection form as it is built, and checks what is typed against the signed-in user's
 * rights at that moment.
 */
#include "ui/payments/collection_payment_screen.h"

#include "core/users/signed_in_user.h"

CollectionPaymentScreen::CollectionPaymentScreen(Services services, QWidget* parent)
    : PaymentFormScreen(services, nullptr, parent)
{
    // Called here and not by the base, whose constructor runs before state_ and this class's
    // overrides exist.
    open();
}

PaymentFormState::Save CollectionPaymentScreen::check() const
{
    SignedInUser* signedIn = &services_.signedIn;
    return state_.save(typed(), [signedIn](const QString& right) { return signedIn->hasAccess(right); });
}
