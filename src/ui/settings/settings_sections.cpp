/*
 * Keeps one map from section to page builder for the whole program, from which pageOf() hands out
 * copies.
 */
#include "ui/settings/settings_sections.h"

#include <map>

namespace {
std::map<SettingsSections::Section, SettingsSections::PageBuilder>& pages()
{
    // Created at the first call, so registrations depend on no start-up order.
    static std::map<SettingsSections::Section, SettingsSections::PageBuilder> builders;
    return builders;
}
}  // namespace

void SettingsSections::registerPage(Section section, PageBuilder builder)
{
    if (builder)
        pages()[section] = std::move(builder);
    else
        pages().erase(section);
}

SettingsSections::PageBuilder SettingsSections::pageOf(Section section)
{
    const auto it = pages().find(section);
    return it == pages().end() ? PageBuilder() : it->second;
}
