/*
 * Supplies the shared CSV dialog with category wording, looked up through the parent because the
 * dialog itself is not yet constructed when its base needs the texts.
 */
#include "ui/catalog/category_import_export_dialog.h"

#include "core/l10n/app_localizations.h"

namespace {

using L = AppLocalizations;

CsvExchangeDialog::Wording categoryExchangeWording(const QWidget* parent)
{
    return {L::in(parent).importExportCategories(), L::in(parent).importCategoriesFromFile(),
            L::in(parent).exportAllCategories()};
}

}  // namespace

CategoryImportExportDialog::CategoryImportExportDialog(QWidget* parent)
    : CsvExchangeDialog(parent, categoryExchangeWording(parent))
{}
