#pragma once

#include "core/clock_ring/clock_pad_lamp.h"

#include <QColor>
#include <QWidget>

// The pad's connection lamp: a small round light in its colour, with a soft
// glow around it when asked.
class ClockLampView : public QWidget {
    Q_OBJECT
public:
    ClockLampView(int diameter, bool glowing, QWidget* parent = nullptr);

    void setColour(ClockPadLamp::Colour colour);
    ClockPadLamp::Colour colour() const { return colour_; }
    static QColor colourOf(ClockPadLamp::Colour colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    bool glowing_;
    ClockPadLamp::Colour colour_ = ClockPadLamp::Colour::grey;
};
