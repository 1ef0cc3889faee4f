#include "ui/shell/desktop_helper.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "ui/shell/main_window.h"

#include <QPointer>

namespace {

QPointer<MainWindow>& appWindow()
{
    static QPointer<MainWindow> window;
    return window;
}

template <typename Fn>
void guarded(const QString& prefix, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        Log::line(prefix + PosError::displayOf(e));
    }
}

}  // namespace

void DesktopHelper::init(MainWindow& window)
{
    guarded(QStringLiteral("❌ DesktopHelper: Critical initialization error: "), [&window] {
        appWindow() = &window;
        Log::line(QStringLiteral("🖥️ DesktopHelper: Initializing WindowManager..."));
        Log::line(QStringLiteral("🖥️ DesktopHelper: Waiting for window to be ready..."));
        // Full screen is left, a maximised or minimised window restored.
        window.setWindowState(Qt::WindowNoState);
        window.resize(MainWindow::kWidth, MainWindow::kHeight);
        window.showCentred();
    });
}

void DesktopHelper::closeApp()
{
    guarded(QStringLiteral("Error closing window: "), [] {
        if (!appWindow()) throw PosError(QStringLiteral("no window"));
        appWindow()->close();
    });
}

void DesktopHelper::minimizeApp()
{
    guarded(QStringLiteral("Error minimizing window: "), [] {
        if (!appWindow()) throw PosError(QStringLiteral("no window"));
        appWindow()->showMinimized();
    });
}
