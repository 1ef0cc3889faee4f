/*
 * Decides from the settings whether a label prints directly and, if so, on which printer or with
 * which error.
 */
#include "core/labels/label_print_route.h"

LabelPrintRoute LabelPrintRoute::of(const BarcodeLabelSettings& settings, const std::vector<NetworkPrinter>& printers)
{
    LabelPrintRoute route;
    route.direct =
        settings.defaultPrintMethod == QStringLiteral("direct") && settings.printerType == QStringLiteral("thermal");
    if (!route.direct) return route;
    if (settings.printerSource != QStringLiteral("tesk")) {
        route.error = QStringLiteral("Direct thermal printing requires TESK printers");
        return route;
    }
    if (printers.empty()) {
        route.error = QStringLiteral("No TESK printers available");
        return route;
    }
    route.printer = printers.front();
    if (settings.defaultPrinterId) {
        for (const auto& p : printers) {
            // Ids are compared as text: id 7 matches a stored "7" but not "07". Without a match,
            // the first printer set above stays.
            if (p.id && QString::number(*p.id) == *settings.defaultPrinterId) {
                route.printer = p;
                break;
            }
        }
    }
    return route;
}
