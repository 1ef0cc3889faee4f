#pragma once

#include "core/data/data_services.h"
#include "core/printing/kitchen_print_service.h"
#include "core/printing/local_printer_service.h"
#include "core/printing/network_printer_service.h"
#include "core/printing/print_queue.h"
#include "core/printing/qt_print_bridge.h"
#include "core/settings/settings_services.h"

// The printing's part of the service graph (see CommonServices): the
// printers over Qt's print support and the network, and the queue that runs
// the printing off the UI thread. The queue is last: its destructor waits
// for its jobs, which use the printers.
struct PrintingServices : virtual DataServices, virtual SettingsServices {
    QtPrintBridge printBridge;
    NetworkPrinterService networkPrinters{store};
    LocalPrinterService localPrinters{store, settings, networkPrinters, printBridge};
    KitchenPrintService kitchenPrints{store, networkPrinters};
    PrintQueue printQueue;

    SharedInstalls printingInstalls{networkPrinters, localPrinters, kitchenPrints, printQueue};
};
