#pragma once

#include "core/data/simple_database_service.h"
#include "core/inventory/inventory_services.h"
#include "core/inventory/uom_conversion_service.h"
#include "core/l10n/localizations_scope.h"
#include "core/settings/currency_format.h"
#include "core/settings/settings_service.h"
#include "core/settings/settings_services.h"
#include "support/look_setup.h"
#include "support/test_graph.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// The pickers of the till over a temporary folder: the settings, a currency
// format with the symbol "SAR" and the units Piece, Dozen and Box (one
// category) and Gram (another).
class PickerFixture : public ::testing::Test {
protected:
    TestGraph<InventoryServices, SettingsServices> graph;
    SimpleDatabaseService& store = graph.store;
    SettingsService& settings = graph.settings;
    CurrencyFormat& currency = graph.currencyFormat;
    UomConversionService& uoms = graph.uoms;
    LocalizationsScope scope{nullptr, QLocale(QStringLiteral("en"))};
    QWidget window;

    void SetUp() override
    {
        currency.setSymbol(QStringLiteral("SAR"));
        store.writeTable(UomConversionService::kUomTable,
                         {Json{{"id", 1}, {"name", "Piece"}, {"category_id", 1}, {"conversion_ratio", 1.0}},
                          Json{{"id", 2}, {"name", "Dozen"}, {"category_id", 1}, {"conversion_ratio", 12.0}},
                          Json{{"id", 3}, {"name", "Gram"}, {"category_id", 2}, {"conversion_ratio", 1.0}},
                          Json{{"id", 4}, {"name", "Box"}, {"category_id", 1}, {"conversion_ratio", 6.0}}});
        window.resize(1280, 720);
    }

    void useLanguage(const char* code)
    {
        const bool arabic = QLatin1String(code) == QLatin1String("ar");
        scope.setLocale(QLocale(QString::fromLatin1(code)));
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    }
    void TearDown() override { resetLook(); }

    // Runs look once in each language and theme, the application put into it; the end of a
    // picture's name is given.
    void inEachLook(const std::function<void(const QString& suffix)>& look)
    {
        for (const char* code : {"en", "ar"}) {
            for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
                applyLook(scope, QString::fromLatin1(code), mode);
                look(lookSuffix(QString::fromLatin1(code), mode));
            }
        }
        resetLook();
    }

    // The texts of the labels of that name under the widget, in order.
    static QStringList textsOf(const QWidget& root, const char* name)
    {
        QStringList out;
        for (const QLabel* label : root.findChildren<QLabel*>(QString::fromLatin1(name))) out << label->text();
        return out;
    }
};
