#pragma once

#include "ui/catalog/product_template_form_screen.h"

#include <functional>

class CsvImportRunner;
class CurrencyFormat;
class QWidget;

// What the product lists (of templates and of variants) and a variant's edit
// screen are built over: the form's services, their currency, and the CSV
// import run of the list's Import button.
struct ProductListServices {
    ProductTemplateFormScreen::Services form;
    CurrencyFormat& currency;
    // Builds the CSV import run of the Import button.
    std::function<CsvImportRunner*(QWidget* host)> importRunner;

    // The list of templates, or of variants, over the form's services: their
    // currency, and that list's CSV import over their store, pictures and
    // stock moves.
    static ProductListServices forTemplates(const ProductTemplateFormScreen::Services& form);
    static ProductListServices forVariants(const ProductTemplateFormScreen::Services& form);
};
