#pragma once

#include "core/common/shared_installs.h"
#include "core/labels/barcode_label_service.h"
#include "core/printing/printing_services.h"

// The barcode labels' part of the service graph (see CommonServices).
struct LabelsServices : virtual PrintingServices {
    BarcodeLabelService labels{settings, networkPrinters, printBridge};

    SharedInstalls labelsInstalls{labels};
};
