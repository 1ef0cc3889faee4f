#pragma once

#include "core/purchasing/purchase_order.h"
#include "core/purchasing/purchase_order_form_state.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/documents/document_form_page.h"
#include "ui/shell/frame_services.h"

#include <QDate>
#include <optional>
#include <vector>

class CloudOperations;
class CurrencyFormat;
class PartnerStore;
class ProductSyncService;
class PurchaseOrderLineRow;
class PurchaseOrderService;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class SettingsService;
class SignedInUser;
class SimpleDatabaseService;

// Enters a vendor bill, or edits a draft, drawn from its state
// (PurchaseOrderFormState): the number (the next one suggested), the
// supplier (or a new one made in the supplier form), the order and expected
// dates, the lines (from the product picker or scanned) and notes. SAVE
// checks the form and stores the bill, then takes the page away with
// closed(true); DISCARD with closed(false).
//
// A keyboard-wedge scanner may type a code anywhere on the screen (its keys
// are seen, never taken): letters, digits and "-" typed within 100 ms of each
// other and ended by Enter are looked up (BillScanCatalog) and append a new
// line for the product found.
class PurchaseOrderFormScreen : public DocumentFormPage {
    Q_OBJECT
public:
    struct Services {
        PurchaseOrderService& bills;
        SimpleDatabaseService& store;
        PartnerStore& partners;
        ProductSyncService& products;
        const SettingsService& settings;
        CloudOperations& cloud;  // the supplier form's
        const SignedInUser& rights;
        const CurrencyFormat& currency;
        ProductPickerDialog::Services picker;
        FrameServices frame;
    };

    PurchaseOrderFormScreen(std::optional<PurchaseOrder> order, std::vector<PurchaseOrderLine> initialLines,
                            Services services, QWidget* parent = nullptr);
    ~PurchaseOrderFormScreen() override;

    bool isLoading() const { return state_.isLoading(); }
    bool isSaving() const { return state_.isSaving(); }
    const PurchaseOrderFormState& state() const { return state_; }
    const std::vector<Partner>& suppliers() const { return state_.suppliers(); }
    std::optional<long long> supplierId() const { return state_.partnerId(); }
    const QDate& orderDate() const { return state_.date(); }
    const std::optional<QDate>& expectedDate() const { return state_.secondDate(); }

    QComboBox* supplierMenu() const { return supplier_; }
    QLabel* supplierError() const { return supplierError_; }
    QToolButton* newSupplierButton() const { return newSupplier_; }
    QPushButton* orderDateButton() const { return dateButton(); }
    QPushButton* expectedDateButton() const { return secondDateButton(); }
    QPushButton* addProductsButton() const { return addProducts_; }
    QLabel* totalLabel() const { return total_; }
    // The rows in line order.
    const std::vector<PurchaseOrderLineRow*>& rows() const { return rows_; }

    // What "Add products" and a product cell do with the picker's answer.
    void addItems(const std::vector<ProductItem>& items);
    void chooseProduct(std::size_t line, const ProductItem& item);
    void setOrderDate(const QDate& date) { state_.setDate(date); }
    void setExpectedDate(const std::optional<QDate>& date) { state_.setSecondDate(date); }
    // A code the scanner finished, as it was typed.
    void processScannedBarcode(const QString& raw);
    void save();
    void reload();

protected:
    DocumentFormState& form() override { return state_; }
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    LayoutBuilder::Column buildSupplier(QWidget* body);
    QWidget* buildLines(QWidget* body);
    void showSuppliers();
    void showLines();
    void showTotal();
    void pickProducts(std::optional<std::size_t> line);
    void createSupplier();
    void showScanned(const std::optional<PurchaseOrderFormState::Scanned>& scanned);
    // The first fault of the lines, in the screen's words.
    QString faultText(const PurchaseOrderFormState::LinesFault& fault) const;

    Services services_;
    PurchaseOrderFormState state_;

    QLabel* supplierCaption_ = nullptr;
    QComboBox* supplier_ = nullptr;
    QToolButton* newSupplier_ = nullptr;
    QLabel* supplierError_ = nullptr;
    std::vector<QLabel*> headers_;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<PurchaseOrderLineRow*> rows_;
    QPushButton* addProducts_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
};
