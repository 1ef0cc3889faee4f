#pragma once

class AnalyticsService;
class SignedInUser;

#include <QString>
#include <functional>

// Makes the menu tree's "DashboardScreen" (the cloud analytics, under the
// right analytics.view, in the point of sale and as its own application)
// reachable, offering the older cloud account's sign-in (blocking; true when
// it took the e-mail and password) while that account is not signed in.
// Called once by the application before the first window is shown; the
// services outlive every window.
void registerCloudAnalyticsScreens(AnalyticsService& analytics, SignedInUser& signedIn,
                                   std::function<bool(const QString& email, const QString& password)> signInAccount);
