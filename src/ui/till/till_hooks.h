#pragma once

#include <QString>
#include <functional>

class QKeyEvent;
class QMenu;

// The actions of the selling screen that other features of the till
// provide. Each starts with a plain default (see VaxelPOSScreen); a feature
// puts its own in place through VaxelPOSScreen::hooks(), usually from a
// setup registered with VaxelPOSScreen::addSetup.
struct TillHooks {
    // The pay button and F2, when the cart has lines.
    std::function<void()> pay;
    // The tool row's "Customer" (F4).
    std::function<void()> selectCustomer;
    // The close mark of the customer chip; without one the shown customer
    // is cleared.
    std::function<void()> clearCustomer;
    // The delivery switch (F8).
    std::function<void()> toggleDelivery;
    // The fee field's edit finished (its text is in the state already).
    std::function<void()> deliveryFeeEdited;
    // Fills the actions menu (the vertical-dots button) each time it opens.
    std::function<void(QMenu& menu)> fillActionsMenu;
    // A digit, "+/-" or "." of the numpad.
    std::function<void(const QString& key)> numpadKey;
    // The numpad's mode keys ("qty", "price", "discount") and its long press
    // of the discount key.
    std::function<void(const QString& mode)> numpadMode;
    std::function<void()> toggleDiscountType;
    std::function<void()> numpadBackspace;
    // A tap on a cart line.
    std::function<void(int line)> lineTapped;
    // The plus (+1) and minus (-1) keys, the remove key and the unit chip of
    // a cart line.
    std::function<void(int line, double step)> lineStep;
    std::function<void(int line)> removeLine;
    std::function<void(int line)> changeLineUnit;
    // Writes the numpad's pending input into the selected line: Enter on the
    // keyboard while a line is selected, and checkout before it starts; true
    // when the line changed.
    std::function<bool()> applyPendingInput;
    // The header's "Close".
    std::function<void()> closeSession;
    // Every key pressed while the screen's window is active, before the
    // widget with the focus sees it (the scanner and the shortcuts); true
    // when it was taken.
    std::function<bool(QKeyEvent& event)> keyPressed;
};
