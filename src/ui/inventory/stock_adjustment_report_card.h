#pragma once

#include "core/inventory/stock_adjustment_service.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// One stored stock count in the reports list: a badge (plus in green when
// its value difference is 0 or more, else minus in red), its number, date
// and number of lines, and its value difference; a click opens it to its
// notes and its lines, read only then.
class StockAdjustmentReportCard : public QFrame {
    Q_OBJECT
public:
    using Money = std::function<QString(double amount)>;

    StockAdjustmentReportCard(StockAdjustmentService::Listed report, Money money, QWidget* parent = nullptr);

    const StockAdjustmentReport& report() const { return report_.header; }
    QPushButton* header() const { return header_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* amountLabel() const { return amount_; }
    // None until the card is first opened.
    QWidget* details() const { return details_; }
    bool expanded() const;
    void setExpanded(bool expanded);

    // A number in its shortest exact form with at least one decimal (5.0).
    static QString quantityText(double value);

private:
    void buildDetails();
    QWidget* lineRow(const AdjustmentLine& line);

    StockAdjustmentService::Listed report_;
    Money money_;
    QPushButton* header_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* amount_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* details_ = nullptr;
};
