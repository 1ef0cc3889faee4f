#pragma once

#include "ui/shell/frame_services.h"

#include <QWidget>
#include <functional>

class CurrencyFormat;
class DashboardFigures;
class KpiFigures;
class LowStockItems;
class PosOrderService;
class SettingsService;

// What the home dashboard and its parts use. The services outlive every
// screen made with them.
struct PosDashboardServices {
    KpiFigures& kpis;
    LowStockItems& lowStock;
    PosOrderService& orders;  // the best sellers
    DashboardFigures& charts;
    SettingsService& settings;
    CurrencyFormat& currency;
    FrameServices frame;  // the rights of the signed-in user too
    // Whether the first-run wizard is still to be offered.
    std::function<bool()> wizardDue = {};
    // The wizard's page, made with what both its finish and its skip call
    // (after it has stored that it was shown); none: no wizard.
    std::function<QWidget*(std::function<void()> closed)> wizard = {};
};
