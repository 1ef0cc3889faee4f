#pragma once

#include <QMainWindow>

// The program's one window: 1280 by 720, at least 800 by 600, centred,
// titled "VAXEL POS". Screens are set as its central widget.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    explicit MainWindow(QWidget* parent = nullptr);

    void showCentred();
};
