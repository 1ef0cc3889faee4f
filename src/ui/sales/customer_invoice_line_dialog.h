#pragma once

#include "core/common/json.h"
#include "core/sales/customer_invoice_line.h"
#include "ui/sales/invoice_screen_services.h"

#include <QDialog>
#include <QFuture>
#include <optional>
#include <vector>

class BusyRing;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The invoice form's line editor: the product (chosen through the product
// picker), its variant when it has variants, the quantity with its unit and
// the price. Add checks the quantity and the price (silently), the variant
// and the stock on hand (it says why), then accepts with the edited line:
// a new line without id whose tax keeps the edited line's rate.
class CustomerInvoiceLineDialog : public QDialog {
    Q_OBJECT
public:
    CustomerInvoiceLineDialog(const CustomerInvoiceLine& line, InvoiceScreenServices services,
                              QWidget* parent = nullptr);
    ~CustomerInvoiceLineDialog() override;

    bool isLoading() const { return loading_; }
    const std::optional<CustomerInvoiceLine>& edited() const { return edited_; }
    const Json& product() const { return product_; }
    const std::vector<Json>& variants() const { return variants_; }
    const std::optional<Json>& variant() const { return variant_; }

    QPushButton* productButton() const { return productButton_; }
    QComboBox* variantBox() const { return variantBox_; }
    QLineEdit* quantityField() const { return quantity_; }
    QComboBox* unitBox() const { return unitBox_; }
    QLineEdit* priceField() const { return price_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Another product (as the picker gives it; a variant brings its template).
    void chooseProduct(const ProductItem& item);
    void chooseVariant(int index);
    void add();

Q_SIGNALS:
    // The product's row and variants arrived and are shown.
    void productLoaded();

private:
    void loadProduct(long long productId, const QString& fallbackName, std::optional<long long> variantId,
                     bool chosenAnew);
    void showProduct();
    void pickProduct();

    InvoiceScreenServices services_;
    CustomerInvoiceLine line_;
    Json product_;
    std::vector<Json> variants_;
    std::optional<Json> variant_;
    std::vector<Json> units_;
    std::optional<CustomerInvoiceLine> edited_;
    bool loading_ = false;
    int generation_ = 0;
    std::vector<QFuture<void>> work_;

    QPushButton* productButton_ = nullptr;
    BusyRing* variantsRing_ = nullptr;
    QLabel* variantCaption_ = nullptr;
    QComboBox* variantBox_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QComboBox* unitBox_ = nullptr;
    QLineEdit* price_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* add_ = nullptr;
};
