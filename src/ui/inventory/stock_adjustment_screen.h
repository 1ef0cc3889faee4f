#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_variant.h"
#include "core/inventory/stock_count_listing.h"
#include "ui/shell/frame_services.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class BusyDialog;
class CsvImportRunner;
class CurrencyFormat;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class SimpleDatabaseService;
class StockAdjustmentImportExportDialog;
class StockAdjustmentService;
class StockCountDelegate;
class StockCountModel;
class UserService;

// The stock count: every good (or one template's, or one variant) with its
// quantity on hand, a count field, the difference and the values; Save
// Adjustments processes the count (StockAdjustmentService), Import/Export
// offers the count sheet's template, its import (itself a count) and the
// export of the shown goods.
//
// The goods load off the UI thread into a table model; the search runs over
// keys built once per load. A save runs off the UI thread behind a modal
// dialog and refreshes only the goods it adjusted. Counting needs the right
// inventory.stock_adjustment, asked when the screen opens and again when a
// save or an import runs.
class StockAdjustmentScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kRight = "inventory.stock_adjustment";

    struct Services {
        SimpleDatabaseService& store;
        StockAdjustmentService& counts;
        UserService& users;
        CurrencyFormat& currency;
        FrameServices frame;
        // The product form of a template (the banner opens it); none: the
        // banner only names it.
        std::function<QWidget*(const ProductTemplate& product)> productForm;
        // The count sheet's import as the screen runs it; none: the
        // standard runner over the counts.
        std::function<CsvImportRunner*(QWidget* host)> importRunner;
    };

    StockAdjustmentScreen(Services services, std::optional<long long> productId = std::nullopt,
                          std::optional<long long> variantId = std::nullopt, QWidget* parent = nullptr);
    ~StockAdjustmentScreen() override;

    const StockCountListing& listing() const { return listing_; }
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }

    QPushButton* sourceBanner() const { return banner_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* importExportButton() const { return importExport_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* totalValueLabel() const { return summary_.total; }
    QLabel* itemsLabel() const { return summary_.items; }
    QTableView* table() const { return body_.table; }
    QWidget* emptyState() const { return body_.empty; }
    StockCountModel& model() const { return *model_; }
    StockAdjustmentImportExportDialog* importExportDialog() const { return dialog_; }
    CsvImportRunner* importRunner() const { return importRunner_; }

    void loadInventoryItems();
    void saveAdjustments();
    void showImportExportDialog();
    void exportToCsv();
    void importFromCsv();
    void downloadTemplate();
    void navigateToSource();

Q_SIGNALS:
    void itemsLoaded();
    void saved();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Saved;
    // The product or variant the screen was opened for, once read.
    struct Opened {
        std::optional<long long> productId;
        std::optional<long long> variantId;
        std::optional<ProductTemplate> product;
        std::optional<ProductVariant> variant;
    };
    // The inventory summary card.
    struct Summary {
        QLabel* title = nullptr;
        QLabel* totalCaption = nullptr;
        QLabel* total = nullptr;
        QLabel* itemsCaption = nullptr;
        QLabel* items = nullptr;
    };
    // A ring while the goods load, then their table or the empty state.
    struct Body {
        QStackedWidget* pages = nullptr;
        QTableView* table = nullptr;
        QWidget* empty = nullptr;
        QLabel* emptyText = nullptr;
    };
    void build();
    QWidget* buildToolbar();
    QWidget* buildSummary();
    QWidget* buildBody(QWidget* parent);
    void retranslate();
    void showItems();
    void showSummary();
    bool allowed();
    void loadSourceData();
    void finishSave(Saved outcome);

    Services services_;
    Opened source_;
    StockCountListing listing_;
    bool loading_ = true;
    bool saving_ = false;
    int loadGeneration_ = 0;

    QStackedWidget* pages_ = nullptr;
    QWidget* denied_ = nullptr;
    QPushButton* banner_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* importExport_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    Summary summary_;
    Body body_;
    StockCountModel* model_ = nullptr;
    StockCountDelegate* delegate_ = nullptr;
    QPointer<BusyDialog> busy_;
    QPointer<StockAdjustmentImportExportDialog> dialog_;
    CsvImportRunner* importRunner_ = nullptr;
};
