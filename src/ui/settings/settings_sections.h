#pragma once

#include <QWidget>
#include <functional>

// The sections of the settings screen's General tab that lead to a page of
// another area: Printing & Labels (the barcode label settings) and Devices
// (the clock device settings). A section is shown only once the area that
// builds its page has registered it, from its registration function.
//
// Threads: the UI thread only.
class SettingsSections {
public:
    enum class Section { printingAndLabels, devices };
    using PageBuilder = std::function<QWidget*()>;

    // Registers (or replaces) the page a section opens; an empty builder
    // removes it, and the section with it.
    static void registerPage(Section section, PageBuilder builder);
    // The page builder of a section; empty when there is none.
    static PageBuilder pageOf(Section section);
};
