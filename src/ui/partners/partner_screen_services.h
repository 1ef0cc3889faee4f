#pragma once

#include "ui/shell/frame_services.h"

class AccountingReportService;
class CloudOperations;
class CurrencyFormat;
class SignedInUser;
class SimpleDatabaseService;

// What the partner lists, details screens and statements use: the table
// store (partners and the orders that name them), the cloud seam of the
// customer form, the signed-in user whose rights a delete or a supplier's
// save asks, the currency of the sales figure, the ledger's reports and the
// frame the screens they open sit in.
struct PartnerScreenServices {
    SimpleDatabaseService& store;
    CloudOperations& cloud;
    const SignedInUser& rights;
    CurrencyFormat& currency;
    AccountingReportService& reports;
    FrameServices frame;
};
