#pragma once

#include <QStyle>
#include <QVariant>
#include <QWidget>

// Sets a property that the application's style sheet selects on. A widget
// already styled keeps its old look until the style sheet is applied again,
// so a change after the first show re-polishes it.
class StyleProperty {
public:
    StyleProperty() = delete;

    static void set(QWidget* widget, const char* name, const QVariant& value)
    {
        if (widget->property(name) == value) return;
        widget->setProperty(name, value);
        if (!widget->testAttribute(Qt::WA_WState_Polished)) return;
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
};
