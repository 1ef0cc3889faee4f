#pragma once

#include "ui/catalog/add_vendor_dialog.h"
#include "ui/catalog/product_form_tab.h"

#include <QFuture>
#include <QPointer>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// The Purchase tab of the product template form: the vendors who supply
// the template, with their minimum quantity, unit price and lead time, and
// the dialog that adds one. Rows added or deleted here are stored only when
// the form saves.
class PurchaseTab : public ProductFormTab {
    Q_OBJECT
public:
    explicit PurchaseTab(ProductFormContext& context, QWidget* parent = nullptr);
    ~PurchaseTab() override;

    QString title() const override;
    // The title as the tab bar shows it before the tab is made.
    static QString titleIn(const QObject* context);
    void showState() override;

    QPushButton* addLineButton() const { return addLine_; }
    QLabel* noVendorsText() const { return noVendors_; }
    QTableWidget* vendorTable() const { return table_; }
    AddVendorDialog* openDialog() const { return dialog_; }
    // Whether the suppliers are being read for the dialog.
    bool readingSuppliers() const { return reading_; }

    // Reads the suppliers, then opens the dialog (or says there are none).
    void showAddVendorDialog();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();

    QLabel* cardTitle_;
    QLabel* vendorsTitle_;
    QPushButton* addLine_;
    QLabel* noVendors_;
    QTableWidget* table_;
    QFuture<void> suppliers_;
    QPointer<AddVendorDialog> dialog_;
    bool reading_ = false;
};
