/*
 * Searches a menu subtree depth first for an entry that can build a screen; the plain form accepts
 * each child.
 */
#include "ui/shell/menu_item.h"

const MenuItem* MenuItem::firstNavigable() const
{
    return firstNavigable([](const MenuItem&) { return true; });
}

const MenuItem* MenuItem::firstNavigable(const std::function<bool(const MenuItem&)>& enter) const
{
    // The entry the search starts from is not put to `enter`; a caller that needs that check makes
    // it beforehand.
    if (screenBuilder) return this;
    for (const MenuItem& child : children) {
        if (!enter(child)) continue;
        if (const MenuItem* found = child.firstNavigable(enter)) return found;
    }
    return nullptr;
}
