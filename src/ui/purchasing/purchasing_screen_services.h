#pragma once

#include "core/common/json.h"
#include "ui/purchasing/purchase_order_form_screen.h"

#include <QString>
#include <functional>

class PurchaseOrderActions;

// What the vendor bill screens (list, details, form) use; the list hands it
// on to the pages it opens.
struct PurchasingScreenServices {
    // Makes the bill's PDF from its line maps and its bill map and gives the
    // file's path; runs off the UI thread. Empty: the details offer no Share.
    using MakePdf = std::function<QString(const Json& lines, const Json& bill)>;
    // Opens the share dialog for the made file over the screen. Empty: the
    // file is made and nothing opens.
    using Share = std::function<void(QWidget* over, const QString& file, const QString& title)>;

    PurchaseOrderFormScreen::Services form;
    PurchaseOrderActions& actions;
    MakePdf makePdf;
    Share share;
};
