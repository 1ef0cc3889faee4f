/*
 * Makes the labels, dividers and buttons with their styling already set, and empties layouts so
 * that they can be filled again. heading() builds on label(), so it is plain, wrapping text too.
 */
#include "ui/settings/settings_widgets.h"

#include "ui/widgets/material_icons.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

QLabel* SettingsWidgets::label(QWidget* parent, const QString& text, const char* role)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (role) label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QLabel* SettingsWidgets::heading(QWidget* parent, const QString& text, int pixelSize)
{
    QLabel* shown = label(parent, text);
    // font() gives the current font; the changed copy takes effect only through setFont().
    QFont bold = shown->font();
    bold.setBold(true);
    bold.setPixelSize(pixelSize);
    shown->setFont(bold);
    return shown;
}

QLabel* SettingsWidgets::icon(QWidget* parent, const QString& name, int size, const QColor& color)
{
    return MaterialIcons::label(parent, name, size, color);
}

QFrame* SettingsWidgets::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setProperty("surface", QStringLiteral("divider"));
    return line;
}

QPushButton* SettingsWidgets::dangerButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #D32F2F; color: white; }"
                       "QPushButton:hover { background: #E53935; }"));
    return button;
}

QPushButton* SettingsWidgets::textButton(QWidget* parent, const QString& text, const char* name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    return button;
}

// takeAt(0) hands over the item, so the loop takes the first one until none is left and deletes
// each itself. Widgets vanish at once but are deleted from the event loop, so a button may clear
// its own layout while its click is handled. A nested layout is its own item: it is emptied before
// that item is deleted.
void SettingsWidgets::clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}
