#pragma once

class BiFigures;
class CurrencyFormat;

// Makes the menu tree's "BiAnalyticsScreen" (the point of sale's BI report,
// under the right pos.reports) reachable. The home dashboard builds its
// ChartsSection itself. Called once by the application before the first
// window is shown; the services outlive every window.
void registerDashboardScreens(BiFigures& figures, CurrencyFormat& currency);
