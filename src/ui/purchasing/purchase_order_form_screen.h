#pragma once

#include "core/catalog/scan_buffer.h"
#include "core/purchasing/purchase_order.h"
#include "core/purchasing/purchase_order_form_data.h"
#include "core/purchasing/purchase_order_form_state.h"
#include "ui/catalog/product_picker_dialog.h"
#include "ui/shell/frame_services.h"

#include <QDate>
#include <QFuture>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class BusyRing;
class CloudOperations;
class CurrencyFormat;
class PartnerStore;
class ProductSyncService;
class PurchaseOrderLineRow;
class PurchaseOrderService;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SettingsService;
class SignedInUser;
class SimpleDatabaseService;

// Enters a vendor bill, or edits a draft: the number (the next one
// suggested), the supplier (or a new one made in the supplier form), the
// order and expected dates, the lines (from the product picker or scanned)
// and notes. SAVE checks the form and stores the bill off the UI thread,
// then takes the page away with closed(true); DISCARD with closed(false).
//
// It opens empty, with a bill to edit or a prepared draft (no id), or with
// the initial lines of a replenishment. A suggested number left unchanged is
// taken afresh as the bill is stored.
//
// A keyboard-wedge scanner may type a code anywhere on the screen (its keys
// are seen, never taken): letters, digits and "-" typed within 100 ms of each
// other and ended by Enter are looked up (BillScanCatalog) and append a new
// line for the product found.
class PurchaseOrderFormScreen : public QWidget {
    Q_OBJECT
public:
    // How far ahead of today the dates may be chosen.
    static constexpr int kYearsAhead = 5;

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

    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    const PurchaseOrderFormState& state() const { return state_; }
    const std::vector<Partner>& suppliers() const { return suppliers_; }
    std::optional<long long> supplierId() const;
    const QDate& orderDate() const { return orderDate_; }
    const std::optional<QDate>& expectedDate() const { return expectedDate_; }

    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QLineEdit* numberField() const { return number_; }
    QLabel* numberError() const { return numberError_; }
    QComboBox* supplierMenu() const { return supplier_; }
    QLabel* supplierError() const { return supplierError_; }
    QToolButton* newSupplierButton() const { return newSupplier_; }
    QPushButton* orderDateButton() const { return orderDateButton_; }
    QPushButton* expectedDateButton() const { return expectedDateButton_; }
    QPushButton* addProductsButton() const { return addProducts_; }
    QLabel* totalLabel() const { return total_; }
    QPlainTextEdit* notesField() const { return notes_; }
    // The rows in line order.
    const std::vector<PurchaseOrderLineRow*>& rows() const { return rows_; }

    // What "Add products" and a product cell do with the picker's answer.
    void addItems(const std::vector<ProductItem>& items);
    void chooseProduct(std::size_t line, const ProductItem& item);
    void setOrderDate(const QDate& date);
    void setExpectedDate(const std::optional<QDate>& date);
    // A code the scanner finished, as it was typed.
    void processScannedBarcode(const QString& raw);
    void save();
    void reload();

Q_SIGNALS:
    void loaded();
    void saveFailed();
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void retranslate();
    void applyData(PurchaseOrderFormData data);
    void showSuppliers(std::optional<long long> select);
    void showLines();
    void showTotal();
    void showDates();
    void pickProducts(std::optional<std::size_t> line);
    void createSupplier();
    void pickDate(bool expected);
    void handleKey(const QKeyEvent& event);
    void addScanned(const Json& product, double quantity, std::optional<long long> uomId,
                    std::optional<QString> uomName);
    void finish(bool saved);

    Services services_;
    std::optional<PurchaseOrder> order_;
    PurchaseOrderFormState state_;
    std::vector<Partner> suppliers_;
    std::shared_ptr<const BillScanCatalog> scan_;
    QDate orderDate_;
    std::optional<QDate> expectedDate_;
    QString suggested_;
    bool loading_ = true;
    bool saving_ = false;
    bool finished_ = false;
    bool selectNewest_ = false;
    ScanBuffer scanner_;
    std::vector<QFuture<void>> work_;

    QPushButton* save_ = nullptr;
    BusyRing* savingRing_ = nullptr;
    QPushButton* discard_ = nullptr;
    QLabel* numberCaption_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLabel* numberError_ = nullptr;
    QLabel* supplierCaption_ = nullptr;
    QComboBox* supplier_ = nullptr;
    QToolButton* newSupplier_ = nullptr;
    QLabel* supplierError_ = nullptr;
    QLabel* orderDateCaption_ = nullptr;
    QPushButton* orderDateButton_ = nullptr;
    QLabel* expectedDateCaption_ = nullptr;
    QPushButton* expectedDateButton_ = nullptr;
    std::vector<QLabel*> headers_;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<PurchaseOrderLineRow*> rows_;
    QPushButton* addProducts_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* notesCaption_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};
