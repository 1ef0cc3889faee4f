/*
 * Keeps one dialog function for the whole process: the setter replaces it, the getter lends it by
 * reference.
 */
#include "ui/delivery/delivery_screen_hooks.h"

namespace {

DeliveryScreenHooks::AddServiceManDialog& installedAddServiceManDialog()
{
    // Starts as an empty function, so callers must test it before calling.
    static DeliveryScreenHooks::AddServiceManDialog dialog;
    return dialog;
}

}  // namespace

void DeliveryScreenHooks::setAddServiceManDialog(AddServiceManDialog dialog)
{
    installedAddServiceManDialog() = std::move(dialog);
}

const DeliveryScreenHooks::AddServiceManDialog& DeliveryScreenHooks::addServiceManDialog()
{
    return installedAddServiceManDialog();
}
