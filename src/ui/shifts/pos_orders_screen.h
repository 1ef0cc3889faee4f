#pragma once

#include "core/checkout/order_history.h"
#include "core/checkout/pos_order.h"
#include "ui/shifts/order_screen_services.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class OrderCardDelegate;
class OrderHistoryModel;
class QAbstractButton;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

// The history of the till's point-of-sale orders, newest first, as cards
// painted by one delegate: a search in five modes (a moment after the last
// keystroke), the scan of a receipt's barcode, a range of days, the state
// chips with their counts and the product categories of the lines. The
// orders are read a page at a time off the UI thread (see
// OrderHistoryModel). A card opens the order's details; the list reloads
// when they close. Opened with a partner, it lists that partner's orders only.
class PosOrdersScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 250;

    explicit PosOrdersScreen(OrderScreenServices services, std::optional<long long> partnerId = std::nullopt,
                             std::optional<QString> partnerName = std::nullopt, QWidget* parent = nullptr);
    ~PosOrdersScreen() override;

    OrderHistoryModel* model() const { return model_; }
    QListView* list() const { return list_; }
    bool isLoading() const;
    bool showsEmptyState() const;
    const std::optional<long long>& partnerId() const { return partnerId_; }
    const std::optional<QString>& partnerName() const { return partnerName_; }

    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    QToolButton* scanButton() const { return scan_; }
    QComboBox* modeBox() const { return mode_; }
    QPushButton* startDateChip() const { return startChip_; }
    QPushButton* endDateChip() const { return endChip_; }
    QToolButton* startDateClear() const { return startClear_; }
    QToolButton* endDateClear() const { return endClear_; }
    // The chips "all", "draft", "paid" and "done", in that order.
    QPushButton* stateChip(int index) const;
    QComboBox* categoryBox() const { return category_; }
    // The barcode dialog and the date picker while they are open, else null.
    QDialog* barcodeDialog() const;
    QDialog* dateDialog() const { return dateDialog_; }

    // The filter the list shows now.
    OrderHistoryFilter currentFilter() const;

    void loadOrders();
    void viewOrderDetails(const PosOrder& order);
    // Applies the search text at once (the field waits for a pause in typing).
    void applySearch();

Q_SIGNALS:
    // A first page arrived (after a reload or a new filter), or a read failed.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildFilterBar();
    void retranslate();
    void applyFilter();
    void showBody();
    void showCounts();
    void showCategories();
    void showDates();
    void openBarcodeDialog();
    void pickDate(bool start);
    QString hintOfMode() const;

    OrderScreenServices services_;
    std::optional<long long> partnerId_;
    std::optional<QString> partnerName_;
    OrderHistoryModel* model_;
    OrderCardDelegate* delegate_;
    QString state_ = QStringLiteral("all");
    std::optional<QDate> startDate_;
    std::optional<QDate> endDate_;
    std::optional<long long> categoryId_;

    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer* searchPause_ = nullptr;
    QToolButton* scan_ = nullptr;
    QComboBox* mode_ = nullptr;
    QPushButton* startChip_ = nullptr;
    QPushButton* endChip_ = nullptr;
    QToolButton* startClear_ = nullptr;
    QToolButton* endClear_ = nullptr;
    QList<QPushButton*> stateChips_;
    QComboBox* category_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptySubtitle_ = nullptr;
    QDialog* barcode_ = nullptr;
    QLineEdit* barcodeField_ = nullptr;
    QPushButton* barcodeCancel_ = nullptr;
    QPushButton* barcodeSearch_ = nullptr;
    QPointer<QDialog> dateDialog_;
};
