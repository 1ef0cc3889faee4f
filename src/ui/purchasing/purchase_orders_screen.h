#pragma once

#include "core/data/record_page.h"
#include "core/purchasing/purchase_order_service.h"
#include "ui/purchasing/purchasing_screen_services.h"

#include <QFuture>
#include <QList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The back office's list of vendor bills: newest order date first, a page at
// a time (more as the list is scrolled to its end or "more" is pressed),
// narrowed by a state chip and a search of number and supplier, each read
// off the UI thread through the bill store's page call (the last search
// wins). New opens the bill form, a card the bill's details, each as a page
// of its own in the frame; the list reads its first page again when the
// details close, and when the form closes after a save.
class PurchaseOrdersScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 150;
    static constexpr std::size_t kPageSize = 50;
    // The state filters, in the order of their chips.
    static const std::vector<QString>& filterKeys();

    explicit PurchaseOrdersScreen(PurchasingScreenServices services, QWidget* parent = nullptr);
    ~PurchaseOrdersScreen() override;

    bool isLoading() const { return loading_; }
    const std::vector<PurchaseOrder>& shownBills() const { return shown_; }
    const QString& filterKey() const { return filter_; }
    bool hasMore() const { return next_.has_value(); }

    QPushButton* newButton() const { return new_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* chip(const QString& key) const;
    QPushButton* moreButton() const { return more_; }
    // The empty state's texts while it is shown, else empty.
    QStringList emptyTexts() const;
    const QList<QFrame*>& cards() const { return cards_; }

    // Reads the first page again (the chip and the search stay).
    void reload();
    void loadMore();
    void chooseFilter(const QString& key);
    // Applies the search field now (else a moment after the last keystroke).
    void applySearch();
    void openBill(std::size_t index);
    void openNewBill();

Q_SIGNALS:
    // A page arrived (or failed) and is shown.
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void load(bool more);
    void showPage(PurchaseOrderService::ListPage page, bool more);
    void showEmpty();
    QFrame* card(const PurchaseOrder& bill, std::size_t index);
    void push(QWidget* screen, const QString& title);

    PurchasingScreenServices services_;
    QString filter_;
    QString searchText_;
    std::vector<PurchaseOrder> shown_;
    std::optional<RecordPageCursor> next_;
    bool loading_ = true;
    bool everLoaded_ = false;
    int generation_ = 0;
    std::vector<QFuture<void>> work_;

    QPushButton* new_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::function<void()> stopSearchDelay_;
    std::map<QString, QPushButton*> chips_;
    QStackedWidget* pages_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QList<QFrame*> cards_;
    QPushButton* more_ = nullptr;
};
