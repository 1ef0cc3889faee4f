/*
 * Hands factories for the purchasing screens to the menu and product registries. Nothing is built
 * here: each factory keeps a copy of its services and makes a new screen when it is called. What
 * those services refer to has to live as long as the registration.
 */
#include "ui/purchasing/purchasing_screens_registration.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "ui/catalog/product_screens.h"
#include "ui/documents/share_dialog.h"
#include "ui/purchasing/purchase_orders_screen.h"
#include "ui/purchasing/supplier_returns_screen.h"
#include "ui/shell/menu_screens.h"

void registerPurchasingScreens(PurchasingScreenServices services, std::optional<SupplierReturnScreenServices> returns)
{
    if (!services.share) services.share = &ShareDialog::offer;
    MenuScreens::registerScreen(QStringLiteral("PurchaseOrdersScreen"),
                                [services] { return new PurchaseOrdersScreen(services); });
    if (returns) {
        MenuScreens::registerScreen(QStringLiteral("SupplierReturnsScreen"),
                                    [returns = *returns] { return new SupplierReturnsScreen(returns); });
    }
    ProductScreens::registerScreen(
        QString::fromLatin1(ProductScreens::kVendorBill),
        [form = services.form](const ProductScreens::Request& request) -> QWidget* {
            // The form starts in one of three ways: with the draft bill, which wins when both are
            // given, with a single line, or empty.
            std::optional<PurchaseOrder> draft;
            std::vector<PurchaseOrderLine> lines;
            try {
                if (request.draftBill) {
                    draft = PurchaseOrder::fromMap(*request.draftBill);
                    // Without its id the draft counts as a bill not stored yet, whatever id the
                    // map carried.
                    draft->id = std::nullopt;
                } else if (request.initialLine.is_object()) {
                    lines.push_back(PurchaseOrderLine::fromMap(request.initialLine));
                }
            } catch (const std::exception& e) {
                // The form opens empty rather than not at all.
                Log::warn(QStringLiteral("PO Form: the prepared bill cannot be read: ") + PosError::messageOf(e));
                draft.reset();
                lines.clear();
            }
            return new PurchaseOrderFormScreen(std::move(draft), std::move(lines), form);
        });
}
