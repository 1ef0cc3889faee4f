/*
 * Holds three panels in one box layout and turns it between a row and a column as the width
 * crosses kBottomWideFrom. The constructor fills the layout once; after that each resize goes
 * through arrange(), which reads the present mode back from the layout's direction.
 */
#include "ui/dashboard/bottom_section.h"

#include "ui/dashboard/company_info_panel.h"
#include "ui/dashboard/stock_alert_panel.h"
#include "ui/dashboard/top_selling_products_panel.h"

#include <QBoxLayout>

namespace {

constexpr int kBottomWideFrom = 800;

}  // namespace

BottomSection::BottomSection(PosDashboardServices services, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bottomSection"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    alerts_ = new StockAlertPanel(services, this);
    sellers_ = new TopSellingProductsPanel(services, this);
    company_ = new CompanyInfoPanel(services, this);
    row_->addWidget(alerts_, 3, Qt::AlignTop);
    row_->addWidget(sellers_, 3, Qt::AlignTop);
    row_->addWidget(company_, 2, Qt::AlignTop);
    arrange();
}

bool BottomSection::isWide() const { return row_->direction() == QBoxLayout::LeftToRight; }

void BottomSection::arrange()
{
    const bool wide = width() >= kBottomWideFrom;
    // The first pass has to run even if the direction already fits, because the size policies are
    // set only below. Later resizes within one mode, such as 900 to 1000, stop here.
    if (arranged_ && wide == isWide()) return;
    arranged_ = true;
    row_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QWidget* panel :
         {static_cast<QWidget*>(alerts_), static_cast<QWidget*>(sellers_), static_cast<QWidget*>(company_)}) {
        // In a row the width hints are ignored, so the factors alone share the space: 800 less two
        // gaps of 12 leaves 776, split 291, 291 and 194.
        row_->setStretchFactor(panel, wide ? (panel == company_ ? 2 : 3) : 0);
        row_->setAlignment(panel, wide ? Qt::AlignTop : Qt::Alignment());
        // As high as their content: the page around them scrolls rather than squeezes them.
        panel->setSizePolicy(wide ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    updateGeometry();
}

void BottomSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}
