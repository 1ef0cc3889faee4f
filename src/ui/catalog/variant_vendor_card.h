#pragma once

#include "core/common/json.h"
#include "ui/catalog/add_vendor_dialog.h"

#include <QFrame>
#include <QPointer>
#include <functional>
#include <vector>

class CurrencyFormat;
class QLabel;
class QPushButton;
class QTableWidget;

// The Purchase card of the variant edit screen: the vendor prices of the
// variant's template (one list that the template and all its variants
// share), the dialog that adds one, and a delete icon per row. Rows added
// or deleted here are stored only when the screen saves.
class VariantVendorCard : public QFrame {
    Q_OBJECT
public:
    using Suppliers = std::function<std::vector<Json>()>;

    // suppliers runs on a worker thread (partner rows that are suppliers).
    VariantVendorCard(Suppliers suppliers, CurrencyFormat& currency, QWidget* parent = nullptr);

    // The rows as loaded; clears the edited mark.
    void setVendors(std::vector<Json> rows);
    // The list could not be read: its failure shows instead of the rows, and
    // nothing can be added (a save must not replace rows it never saw).
    void setLoadError(const QString& error);
    const std::vector<Json>& vendors() const { return vendors_; }
    // Whether a row was added or deleted since the rows were loaded.
    bool edited() const { return edited_; }

    QPushButton* addLineButton() const { return addLine_; }
    QLabel* noVendorsText() const { return noVendors_; }
    QTableWidget* vendorTable() const { return table_; }
    AddVendorDialog* openDialog() const { return dialog_; }
    bool readingSuppliers() const { return reading_; }

    // Reads the suppliers, then opens the dialog (or says there are none).
    void showAddVendorDialog();

Q_SIGNALS:
    void vendorsEdited();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showRows();

    Suppliers suppliers_;
    CurrencyFormat& currency_;
    std::vector<Json> vendors_;
    bool edited_ = false;
    bool reading_ = false;
    QString loadError_;
    QLabel* title_;
    QLabel* vendorsTitle_;
    QPushButton* addLine_;
    QLabel* noVendors_;
    QTableWidget* table_;
    QPointer<AddVendorDialog> dialog_;
};
