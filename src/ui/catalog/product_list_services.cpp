/*
 * Both lists get the same services and currency from one helper and differ only in the import
 * factory handed to it.
 */
#include "ui/catalog/product_list_services.h"

#include "core/inventory/csv_import_service.h"
#include "ui/catalog/csv_import_runner.h"

namespace {

using ProductListImport = CsvImportRunner* (*)(QWidget* host, CsvImportService imports);

ProductListServices productListServicesOver(const ProductTemplateFormScreen::Services& form, ProductListImport import)
{
    // The import service is made once here and copied into the lambda, because the local is gone
    // by the time importRunner is called.
    const CsvImportService imports(form.store, form.images, form.moves);
    return ProductListServices{form, form.currency, [imports, import](QWidget* host) { return import(host, imports); }};
}

}  // namespace

ProductListServices ProductListServices::forTemplates(const ProductTemplateFormScreen::Services& form)
{
    return productListServicesOver(form, &CsvImportRunner::productTemplates);
}

ProductListServices ProductListServices::forVariants(const ProductTemplateFormScreen::Services& form)
{
    return productListServicesOver(form, &CsvImportRunner::productVariants);
}
