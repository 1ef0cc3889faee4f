/*
 * Remembers the one main window at start-up and lets code without a reference to it close or
 * minimise it. init must run first: until then the pointer is null and both actions throw inside
 * loggedCall.
 */
#include "ui/shell/desktop_helper.h"

#include "core/common/log.h"
#include "core/common/logged_call.h"
#include "ui/shell/main_window.h"

#include <QPointer>

namespace {

QPointer<MainWindow>& appWindow()
{
    // Turns null by itself when the window is destroyed, which is what closeApp and minimizeApp
    // test for.
    static QPointer<MainWindow> window;
    return window;
}

}  // namespace

void DesktopHelper::init(MainWindow& window)
{
    loggedCall(QStringLiteral("❌ DesktopHelper: Critical initialization error: "), [&window] {
        appWindow() = &window;
        Log::line(QStringLiteral("🖥️ DesktopHelper: Initializing WindowManager..."));
        Log::line(QStringLiteral("🖥️ DesktopHelper: Waiting for window to be ready..."));
        // Full screen is left, a maximised or minimised window restored.
        window.setWindowState(Qt::WindowNoState);
        // Sized before showCentred, which centres by the current rect.
        window.resize(MainWindow::kWidth, MainWindow::kHeight);
        window.showCentred();
    });
}

void DesktopHelper::closeApp()
{
    loggedCall(QStringLiteral("Error closing window: "), [] {
        if (!appWindow()) throw PosError(QStringLiteral("no window"));
        appWindow()->close();
    });
}

void DesktopHelper::minimizeApp()
{
    loggedCall(QStringLiteral("Error minimizing window: "), [] {
        if (!appWindow()) throw PosError(QStringLiteral("no window"));
        appWindow()->showMinimized();
    });
}
