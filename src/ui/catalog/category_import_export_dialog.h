#pragma once

#include "ui/catalog/csv_exchange_dialog.h"

// The CSV actions of the categories screen, in its words.
class CategoryImportExportDialog : public CsvExchangeDialog {
    Q_OBJECT
public:
    explicit CategoryImportExportDialog(QWidget* parent);
};
