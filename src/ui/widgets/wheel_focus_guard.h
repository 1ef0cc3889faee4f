#pragma once

#include <QObject>

class QEvent;

// Combo boxes, spin boxes and date fields take the mouse wheel only while
// they have the keyboard focus: scrolling a form over one that has not moves
// the page under it and leaves its value alone. The wheel no longer gives
// them the focus either; a click or Tab does. One filter on the application
// does this for every such field, present and future.
//
// Threads: the UI thread.
class WheelFocusGuard : public QObject {
public:
    // Puts the guard on the running application, once; later calls do
    // nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
