/*
 * Keeps the registered callbacks in one process-wide set of slots, which the setters fill and the
 * getters read back by reference. A slot starts as an empty std::function, and calling it then
 * would throw, so a caller tests it first. Setting a slot again replaces the former callback.
 */
#include "ui/shifts/shift_screen_hooks.h"

namespace {

struct ShiftHookSlots {
    ShiftScreenHooks::OrdersBoard delivery;
    ShiftScreenHooks::OrdersBoard sessionOrders;
    ShiftScreenHooks::SalesReportMaker sales;
    ShiftScreenHooks::LiquidityReportMaker liquidity;
    ShiftScreenHooks::ShareOpener share;
};

ShiftHookSlots& shiftHookSlots()
{
    // Built on the first call, so a registration finds the slots ready however early it runs.
    // References from the getters stay valid, but a later setter changes what they show.
    static ShiftHookSlots slots;
    return slots;
}

}  // namespace

void ShiftScreenHooks::setDeliveryOrdersBoard(OrdersBoard board) { shiftHookSlots().delivery = std::move(board); }

void ShiftScreenHooks::setSessionOrdersBoard(OrdersBoard board) { shiftHookSlots().sessionOrders = std::move(board); }

void ShiftScreenHooks::setA4Reports(SalesReportMaker sales, LiquidityReportMaker liquidity, ShareOpener share)
{
    shiftHookSlots().sales = std::move(sales);
    shiftHookSlots().liquidity = std::move(liquidity);
    shiftHookSlots().share = std::move(share);
}

const ShiftScreenHooks::OrdersBoard& ShiftScreenHooks::deliveryOrdersBoard() { return shiftHookSlots().delivery; }

const ShiftScreenHooks::OrdersBoard& ShiftScreenHooks::sessionOrdersBoard() { return shiftHookSlots().sessionOrders; }

const ShiftScreenHooks::SalesReportMaker& ShiftScreenHooks::salesReportMaker() { return shiftHookSlots().sales; }

const ShiftScreenHooks::LiquidityReportMaker& ShiftScreenHooks::liquidityReportMaker()
{
    return shiftHookSlots().liquidity;
}

const ShiftScreenHooks::ShareOpener& ShiftScreenHooks::shareOpener() { return shiftHookSlots().share; }

bool ShiftScreenHooks::hasA4Reports()
{
    const ShiftHookSlots& s = shiftHookSlots();
    // An empty std::function counts as false: with sales and liquidity set but share empty, the
    // answer is false.
    return s.sales && s.liquidity && s.share;
}
