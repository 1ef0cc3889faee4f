#pragma once

#include "ui/shell/frame_services.h"
#include "ui/shifts/cash_movement_dialog.h"

class BackupService;
class CurrencyFormat;
class LocalPrinterService;
class PosOrderService;
class PosSessionService;
class PrintQueue;
class SettingsService;
class SimpleDatabaseService;
class UserService;

// What the shift list and the shift details work with, handed in by the
// registration of the shift screens.
struct ShiftScreenServices {
    SimpleDatabaseService& store;
    PosSessionService& sessions;
    PosOrderService& orders;
    UserService& users;
    BackupService& backups;
    CurrencyFormat& currency;
    SettingsService& settings;
    LocalPrinterService& printer;
    PrintQueue& printQueue;
    // The cash movement dialog's (its printer and queue are the ones above).
    CashMovementDialog::Services cash;
    // The frame of the pages the shift screens open (details, data recovery).
    FrameServices frame;
};
