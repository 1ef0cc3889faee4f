#include "ui/shell/main_window.h"

#include "core/l10n/app_localizations.h"
#include "ui/widgets/busy_ring.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(AppLocalizations::in(this).appWindowTitle());
    resize(kWidth, kHeight);
    setMinimumSize(800, 600);
    // Until the first screen: the name and a turning ring, drawn while the
    // start-up makes the data folder ready (minutes, once, on a year of data).
    auto* placeholder = new QWidget(this);
    auto* column = new QVBoxLayout(placeholder);
    column->addStretch(1);
    auto* title = new QLabel(AppLocalizations::in(this).appWindowTitle(), placeholder);
    title->setAlignment(Qt::AlignCenter);
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);
    column->addWidget(new BusyRing(QColor(0x71, 0x4B, 0x67), 36, placeholder), 0, Qt::AlignCenter);
    column->addStretch(1);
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
