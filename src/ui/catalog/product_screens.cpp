/*
 * Keeps one table for the whole process from screen name to builder; registering a name again
 * replaces its builder, and an unknown name gives an empty one.
 */
#include "ui/catalog/product_screens.h"

#include <QHash>

namespace {

// Created on first use, so a registration made during static initialisation already finds it.
QHash<QString, ProductScreens::Builder>& builders()
{
    static QHash<QString, ProductScreens::Builder> registered;
    return registered;
}

}  // namespace

void ProductScreens::registerScreen(const QString& name, Builder builder)
{
    if (builder)
        builders().insert(name, std::move(builder));
    else
        builders().remove(name);
}

ProductScreens::Builder ProductScreens::builderFor(const QString& name) { return builders().value(name); }
