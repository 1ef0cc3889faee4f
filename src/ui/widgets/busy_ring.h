#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small turning ring that shows work in progress.
class BusyRing : public QWidget {
    Q_OBJECT
public:
    explicit BusyRing(const QColor& color, int size, QWidget* parent = nullptr);

    // A page that shows only a ring, centred near its top: what a screen
    // shows while its first load runs.
    static QWidget* loadingPage(const QColor& color, int size, QWidget* parent = nullptr);
    // A blank page with a ring in its centre: what a first page shows while
    // it decides what to show.
    static QWidget* centredPage(const QColor& color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    QTimer timer_;
    int angle_ = 0;
};
