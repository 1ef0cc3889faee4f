#pragma once

#include "core/printing/receipt_page_format.h"
#include "ui/shell/frame_services.h"

#include <QByteArray>
#include <QString>
#include <functional>

class CurrencyFormat;
class LocalPrinterService;
class PosSessionService;
class PrintQueue;
class QWidget;
class SettingsService;
class SimpleDatabaseService;

// What the order history and the order details work with, handed in by the
// registration of the order screens.
struct OrderScreenServices {
    // Opens the system print dialog for a finished PDF under the job name on
    // the page given (the printer's own settings may change it), and prints
    // it on the printer chosen there.
    using PrintDialog =
        std::function<void(QWidget* parent, const QByteArray& pdf, const QString& jobName, const ReceiptPageFormat&)>;

    SimpleDatabaseService& store;
    SettingsService& settings;
    PosSessionService& sessions;
    LocalPrinterService& printer;
    const CurrencyFormat& currency;
    FrameServices frame;
    PrintDialog printDialog;
};
