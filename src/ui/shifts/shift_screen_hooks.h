#pragma once

#include "core/common/json.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// The screens and documents of other areas that the shift list and the
// shift details open, registered by those areas. Until one is registered
// the shift screens hide its button (the order boards) or say that it is
// not part of this build (the A4 reports).
//
// Threads: the UI thread; the report makers run on a worker thread.
class ShiftScreenHooks {
public:
    ShiftScreenHooks() = delete;

    // A board of orders: the delivery orders of the shift given (all of
    // them without one), or every order of one shift.
    using OrdersBoard = std::function<QWidget*(std::optional<long long> shiftId)>;

    struct SalesReport {
        QString language;
        std::vector<Json> productSales;
        Json shift;
        Json statistics;
        double closingCash = 0;
        double difference = 0;
        double openingCash = 0;
    };
    struct LiquidityReport {
        QString language;
        Json liquidity;  // ShiftFigures::getSessionLiquidity
        Json shift;
    };
    // Write the A4 report and give its file; errors pass through.
    using SalesReportMaker = std::function<QString(const SalesReport&)>;
    using LiquidityReportMaker = std::function<QString(const LiquidityReport&)>;
    // Shows a saved file with a title, for the user to keep a copy (not waited for).
    using ShareOpener = std::function<void(QWidget* from, const QString& file, const QString& title)>;

    static void setDeliveryOrdersBoard(OrdersBoard board);
    static void setSessionOrdersBoard(OrdersBoard board);
    static void setA4Reports(SalesReportMaker sales, LiquidityReportMaker liquidity, ShareOpener share);

    static const OrdersBoard& deliveryOrdersBoard();
    static const OrdersBoard& sessionOrdersBoard();
    static const SalesReportMaker& salesReportMaker();
    static const LiquidityReportMaker& liquidityReportMaker();
    static const ShareOpener& shareOpener();
    // Whether the three A4 parts are registered.
    static bool hasA4Reports();

    // The text shown when the A4 route is asked for without them.
    static constexpr const char* kA4NotInThisBuild = "The A4 reports are not available in this build";
};
