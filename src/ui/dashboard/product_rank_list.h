#pragma once

#include "core/dashboard/top_product.h"

#include <QWidget>
#include <vector>

class QProgressBar;

// The best-selling products of the day, at most maxRows of them: each row a
// position badge, the name in semi-bold over a bar filled to its share of
// the revenue, and its revenue. An empty list says there are no sales.
class ProductRankList : public QWidget {
    Q_OBJECT
public:
    ProductRankList(const std::vector<TopProduct>& products, int maxRows, QWidget* parent = nullptr);

    int rowCount() const { return rows_; }
    // The share bars in row order (0 to 1000).
    std::vector<QProgressBar*> bars() const { return bars_; }

private:
    int rows_ = 0;
    std::vector<QProgressBar*> bars_;
};
