/*
 * Lets a widget close the page around it without knowing which page that is.
 */
#include "ui/shell/navigator_pages.h"

#include "ui/shell/navigator.h"

bool NavigatorPages::popPageOf(QWidget* widget)
{
    Navigator* navigator = Navigator::of(widget);
    if (!navigator) return false;
    // Climbs to the ancestor that is a page of the stack. A covered page is left alone, yet the
    // result is still true.
    for (QWidget* page = widget; page; page = page->parentWidget()) {
        if (navigator->pages().contains(page)) {
            if (navigator->top() == page) navigator->pop();
            break;
        }
    }
    return true;
}
