#pragma once

#include "core/delivery/delivery_man.h"

#include <functional>
#include <optional>

class QWidget;

// What the delivery screens take from areas above them, installed by those
// areas' registrations.
class DeliveryScreenHooks {
public:
    DeliveryScreenHooks() = delete;

    // Gives a new service man once the cloud has created him, or none.
    using ServiceManDone = std::function<void(std::optional<DeliveryMan> created)>;
    // The dialog that creates a service man in the ERP on an enrolled till:
    // asks for his name and phone over parent, records the operation, waits
    // for the ERP and says how it went itself; then calls done, on the UI
    // thread, with the new service man, or with none when it was cancelled
    // or failed.
    using AddServiceManDialog = std::function<void(QWidget* parent, ServiceManDone done)>;

    // Installed by the cloud sync's screens; until then there is none, and
    // adding a delivery man on an enrolled till gives nothing.
    static void setAddServiceManDialog(AddServiceManDialog dialog);
    static const AddServiceManDialog& addServiceManDialog();
};
