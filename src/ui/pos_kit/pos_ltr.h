#pragma once

#include <QWidget>

// Lays its one child out left to right, whatever the direction around it.
class PosLtr : public QWidget {
public:
    explicit PosLtr(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

private:
    QWidget* child_;
};
