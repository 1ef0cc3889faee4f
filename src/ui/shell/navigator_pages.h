#pragma once

class QWidget;

// What pages of a navigator do to themselves.
class NavigatorPages {
public:
    NavigatorPages() = delete;

    // Takes away the page that holds `widget` (the widget itself or a frame
    // around it) when it is the top page of its navigator; false when no
    // navigator shows it.
    static bool popPageOf(QWidget* widget);
};
