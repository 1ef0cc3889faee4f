#pragma once

#include "ui/shell/frame_services.h"

class AccountingService;
class JournalEntryService;

// What the chart of accounts, the journals and the journal entry form work
// with: the chart and journals, the entry store, and the frame's services
// (whose user store also answers the right checks of the entry form).
struct LedgerScreenServices {
    AccountingService& accounting;
    JournalEntryService& journalEntries;
    FrameServices frame;
};
