#pragma once

#include <QFrame>
#include <functional>

class QMouseEvent;

// A frame that runs its action when it is tapped (a left click released
// inside it): the cards and rows of the till's pickers.
class TapFrame : public QFrame {
public:
    TapFrame(std::function<void()> tapped, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> tapped_;
};
