/*
 * Gathers what the bill form needs and gives back a result even when some reads fail. Units, taxes
 * and suppliers each have their own try block, so a failing tax read does not cost the form its
 * suppliers.
 */
#include "core/purchasing/purchase_order_form_data.h"

#include "core/catalog/product_sync_service.h"
#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/data/simple_database_service.h"
#include "core/partners/partner_store.h"
#include "core/purchasing/purchase_order_form_state.h"
#include "core/purchasing/purchase_order_service.h"
#include "core/settings/settings_service.h"

PurchaseOrderFormData PurchaseOrderFormData::load(const Sources& sources, bool suggestNumber)
{
    PurchaseOrderFormData data;
    try {
        data.units = PurchaseOrderFormState::unitsOf(sources.store.readTable("product_uom"));
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading units: ") + PosError::messageOf(e));
        data.units = PurchaseOrderFormState::unitsOf({});
    }
    try {
        data.taxes = sources.store.readTable("taxes");
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading taxes: ") + PosError::messageOf(e));
    }
    try {
        data.suppliers = sources.partners.suppliers();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("ERROR loading suppliers: ") + PosError::messageOf(e));
    }
    try {
        // The number, the scale settings and the products share one try: if the number fails, the
        // products are not read and their look-ups stay empty.
        if (suggestNumber) data.suggestedNumber = sources.bills.generateOrderNumber();
        ScaleBarcodeParser::Settings scale = ScaleBarcodeParser::Settings::from(sources.settings);
        data.scan = std::make_shared<const BillScanCatalog>(sources.products.getLocalProducts(), std::move(scale));
    } catch (const std::exception& e) {
        data.error = PosError::messageOf(e);
    }
    // Puts an empty catalogue in place of a missing one, so scan is not null when load returns.
    if (!data.scan) data.scan = std::make_shared<const BillScanCatalog>();
    return data;
}
