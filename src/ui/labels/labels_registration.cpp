/*
 * Hands the back office two functions that build label screens on demand, one for the label
 * settings page and one for the label preview. No screen is created here. The preview's function
 * turns the request's product or variant into one ProductTemplate and passes it, with the shared
 * services, to a new preview screen.
 */
#include "ui/labels/labels_registration.h"

#include "core/labels/labels_services.h"
#include "ui/catalog/product_screens.h"
#include "ui/labels/barcode_label_preview_screen.h"
#include "ui/labels/barcode_label_settings_screen.h"
#include "ui/printing/system_print_dialogs.h"
#include "ui/settings/settings_sections.h"

#include <memory>

void registerLabelScreens(LabelsServices& graph)
{
    // Held by the builders, which the registrations keep.
    auto printDialogs = std::make_shared<SystemPrintDialogs>(graph.printQueue);
    SettingsSections::registerPage(SettingsSections::Section::printingAndLabels,
                                   [&labels = graph.labels] { return new BarcodeLabelSettingsScreen(labels); });
    const BarcodeLabelPreviewScreen::Services services{graph.labels, graph.settings, *printDialogs, graph.printQueue};
    // printDialogs is captured though the body never names it: services was built from
    // *printDialogs, and this copy keeps that object alive as long as the registered function.
    ProductScreens::registerScreen(QString::fromLatin1(ProductScreens::kLabelPreview),
                                   [services, printDialogs](const ProductScreens::Request& request) -> QWidget* {
                                       // With neither a product nor a variant there is nothing to
                                       // print, so the caller gets null.
                                       if (!request.product && !request.variant) return nullptr;
                                       // A request with a variant alone starts from a default
                                       // template, and just the three fields below are then
                                       // filled.
                                       ProductTemplate product = request.product.value_or(ProductTemplate());
                                       // A variant's screen prints the variant's own code, name and price.
                                       if (request.variant) {
                                           product.name = request.variant->name;
                                           product.barcode = request.variant->barcode;
                                           product.listPrice = request.variant->listPrice;
                                       }
                                       return new BarcodeLabelPreviewScreen(services, std::move(product));
                                   });
}
