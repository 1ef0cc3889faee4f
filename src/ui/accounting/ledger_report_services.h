#pragma once

#include "ui/shell/frame_services.h"

class AccountingReportService;
class AccountingService;

// What the ledger's report screens work with: the reports, the chart's
// service (the partners of the partner filter) and the frame's services
// (whose user store answers the accounting right).
struct LedgerReportServices {
    AccountingReportService& reports;
    AccountingService& accounting;
    FrameServices frame;
};
