#pragma once

#include "ui/shell/frame_services.h"

#include <QString>

class QWidget;

// Registers the order history (PosOrdersScreen, every order of the till)
// with the menu tree over the shared services, its order details in frames
// over `frame`. The application calls it once at start.
void registerOrderScreens(FrameServices frame);

// Opens the order history of one partner in the back-office frame titled
// "Orders - " and the partner's name, on origin's page stack (the partner
// screens' way in). Does nothing before registerOrderScreens or off a stack.
void openPartnerOrders(QWidget* origin, long long partnerId, const QString& partnerName);

// The order history of one partner, for a caller that frames it itself (the
// partner details' Orders tile); none before registerOrderScreens.
QWidget* partnerOrdersScreen(long long partnerId, const QString& partnerName);
