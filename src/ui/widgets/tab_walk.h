#pragma once

#include <initializer_list>

class QWidget;

// Tab walks a window's widgets in the order they were made. Rows made after
// the widgets that stand below them (lines added to a form, say) would come
// last: this puts those widgets back after the rows, so that Tab walks the
// form as it stands.
class TabWalk {
public:
    TabWalk() = delete;
    // Puts `below` (in their order) right after the last widget inside
    // `rows` that Tab stops at; nothing when none inside does.
    static void after(QWidget* rows, std::initializer_list<QWidget*> below);
};
