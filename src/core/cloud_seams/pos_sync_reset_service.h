#pragma once

#include "core/cloud_seams/pos_reset_report.h"

// The reset of the till's cloud sync: it reconciles this terminal's cloud
// operations with the server. The cloud sync provides it; screens that offer
// the reset take one when it is there.
//
// Threads: both calls block (the reconcile talks to the server): run them
// off the UI thread.
class PosSyncResetService {
public:
    virtual ~PosSyncResetService() = default;

    // Classifies every operation of the cloud log without contacting the
    // server and without changing anything; ran is false.
    virtual PosResetReport inspect() = 0;
    // Delivers and confirms the pending operations, classifies them all and
    // refreshes the open receivables. A call while another runs returns at
    // once with ran false and no abort value. Throws only on an error
    // outside those steps.
    virtual PosResetReport reconcile() = 0;
};
