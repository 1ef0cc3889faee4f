#include "ui/catalog/category_import_export_dialog.h"

#include "ui/catalog/catalog_text.h"

namespace {

using L = AppLocalizations;

CsvExchangeDialog::Wording categoryExchangeWording(const QWidget* parent)
{
    return {catalogText(parent, &L::importExportCategories, "Import/Export Categories"),
            catalogText(parent, &L::importCategoriesFromFile, "Import categories from file"),
            catalogText(parent, &L::exportAllCategories, "Export all categories")};
}

}  // namespace

CategoryImportExportDialog::CategoryImportExportDialog(QWidget* parent)
    : CsvExchangeDialog(parent, categoryExchangeWording(parent))
{}
