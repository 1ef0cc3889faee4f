#pragma once

#include "core/checkout/order_history.h"
#include "core/checkout/pos_order.h"
#include "core/shifts/order_history_choice.h"
#include "ui/shifts/list_card.h"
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
    QListView* list() const { return body_.list; }
    bool isLoading() const;
    bool showsEmptyState() const;
    const std::optional<long long>& partnerId() const { return choice_.partnerId(); }
    const std::optional<QString>& partnerName() const { return partnerName_; }

    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return filters_.search; }
    QToolButton* scanButton() const { return filters_.scan; }
    QComboBox* modeBox() const { return filters_.mode; }
    QPushButton* startDateChip() const { return filters_.startChip; }
    QPushButton* endDateChip() const { return filters_.endChip; }
    QToolButton* startDateClear() const { return filters_.startClear; }
    QToolButton* endDateClear() const { return filters_.endClear; }
    // The chips "all", "draft", "paid" and "done", in that order.
    QPushButton* stateChip(int index) const;
    QComboBox* categoryBox() const { return filters_.category; }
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
    std::optional<QString> partnerName_;
    OrderHistoryModel* model_;
    OrderCardDelegate* delegate_;
    OrderHistoryChoice choice_;

    QToolButton* refresh_ = nullptr;
    // The filters: the search with its pause, scan and mode, the day chips,
    // the state chips and the category box.
    struct Filters {
        QLineEdit* search = nullptr;
        QTimer* searchPause = nullptr;
        QToolButton* scan = nullptr;
        QComboBox* mode = nullptr;
        QPushButton* startChip = nullptr;
        QPushButton* endChip = nullptr;
        QToolButton* startClear = nullptr;
        QToolButton* endClear = nullptr;
        QList<QPushButton*> stateChips;
        QComboBox* category = nullptr;
    };
    Filters filters_;
    // The body: loading, the empty state with its texts, or the cards.
    ListCard::CardPages body_;
    // The barcode dialog, made when first opened.
    struct BarcodeAsk {
        QDialog* dialog = nullptr;
        QLineEdit* field = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* search = nullptr;
    };
    BarcodeAsk barcode_;
    QPointer<QDialog> dateDialog_;
};
