#pragma once

class AnalyticsService;
class SignedInUser;

// Makes the menu tree's "DashboardScreen" (the cloud analytics, under the
// right analytics.view, in the point of sale and as its own application)
// reachable. Called once by the application before the first window is
// shown; the services outlive every window.
void registerCloudAnalyticsScreens(AnalyticsService& analytics, SignedInUser& signedIn);
