/*
 * Builds the whole list in the constructor: either a single message for an empty list, or one row
 * per product up to the limit. Products are taken in the order given, without sorting, so the
 * caller's order decides the rank. The widgets hold what they need and the product list is not
 * kept.
 */
#include "ui/dashboard/product_rank_list.h"

#include "core/dashboard/report_period.h"
#include "core/l10n/app_localizations.h"
#include "ui/dashboard/analytics_look.h"
#include "ui/shell/odoo_theme.h"
#include "ui/shell/theme_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

ProductRankList::ProductRankList(const std::vector<TopProduct>& products, int maxRows, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productRankList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(10);
    if (products.empty()) {
        auto* none = AnalyticsLook::text(AppLocalizations::in(this).noProductSalesYet(), this);
        none->setObjectName(QStringLiteral("noProductSales"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        // rows_ stays 0 and bars_ empty, so rowCount() and bars() agree that there are no rows.
        return;
    }
    const OdooTheme::Colors& colors = OdooTheme::of(ThemeNotifier::instance().mode());
    // With 8 products and a limit of 5 there are 5 rows; with 3 products there are 3.
    rows_ = std::min<int>(maxRows, static_cast<int>(products.size()));
    for (int i = 0; i < rows_; ++i) {
        const TopProduct& product = products[static_cast<std::size_t>(i)];
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(AnalyticsLook::rankBadge(i + 1, this));
        auto* middle = new QVBoxLayout;
        middle->setSpacing(4);
        QLabel* name = AnalyticsLook::text(product.productName, this);
        QFont font = name->font();
        font.setWeight(QFont::DemiBold);
        name->setFont(font);
        middle->addWidget(name);
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 1000);
        // The percentage becomes a share between 0 and 1 and then thousandths, which allows finer
        // steps than whole percents: 37.5 gives 0.375 and so 375. Clamping comes first, so 120
        // fills the bar at 1000 and a negative share leaves it at 0.
        bar->setValue(static_cast<int>(std::clamp(product.revenuePct / 100.0, 0.0, 1.0) * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                          "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                               .arg(colors.divider.name(), colors.primary.name()));
        // Added in row order, so index 0 belongs to the product ranked 1.
        bars_.push_back(bar);
        middle->addWidget(bar);
        row->addLayout(middle, 1);
        QLabel* revenue = AnalyticsLook::figure(ReportPeriod::amount(product.revenue), this, 0, true);
        // Room for six digits and two decimals is reserved in each row, so the bars end at the
        // same place while the amounts stay within it. It is a minimum, and a longer amount still
        // widens its label.
        revenue->setMinimumWidth(revenue->fontMetrics().horizontalAdvance(QStringLiteral("000000.00")));
        revenue->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(revenue);
        column->addLayout(row);
    }
}
