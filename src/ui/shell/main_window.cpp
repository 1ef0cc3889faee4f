#include "ui/shell/main_window.h"

#include "core/l10n/app_localizations.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(AppLocalizations::in(this).appWindowTitle());
    resize(kWidth, kHeight);
    setMinimumSize(800, 600);
    auto* placeholder = new QLabel(AppLocalizations::in(this).appWindowTitle(), this);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setTextFormat(Qt::PlainText);
    setCentralWidget(placeholder);
}

void MainWindow::showCentred()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}
