#pragma once

#include <QFrame>
#include <QList>

class BusyRing;
class ProductCardDelegate;
class ProductGridModel;
class ProductImageCache;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class VaxelPOSScreenState;

// The right 70 parts of the selling screen: the order chips with the
// new-order button, the search row with the price-list selector, and the
// product area with the category bar beside one of three views (loading,
// the grid of four cards across, or the empty catalogue). Drawn from the
// state alone; every control calls an operation of the state.
class ProductPanel : public QFrame {
    Q_OBJECT

public:
    ProductPanel(VaxelPOSScreenState& state, ProductImageCache& images, QWidget* parent = nullptr);

    // Draws the panel again from the state.
    void refresh();
    void retranslate();

    QLineEdit* searchField() const { return search_; }
    QComboBox* priceListSelector() const { return priceList_; }
    QListWidget* categoryBar() const { return categories_; }
    QTableView* grid() const { return grid_; }
    ProductGridModel* gridModel() const { return model_; }
    QStackedWidget* productArea() const { return area_; }
    QWidget* loadingView() const { return loading_; }
    QWidget* emptyView() const { return empty_; }
    QPushButton* createProductButton() const { return createProduct_; }
    QPushButton* newOrderButton() const { return newOrder_; }
    QWidget* orderStrip() const { return strip_; }
    // The chip of each order, in tab order.
    QList<QToolButton*> orderChips() const { return chips_; }
    // The close mark of each chip; empty while there is one order.
    QList<QToolButton*> chipCloseMarks() const { return closeMarks_; }

Q_SIGNALS:
    // The empty catalogue's "Create Product".
    void createProductRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildOrderStrip();
    QWidget* buildProductArea(ProductImageCache& images);
    QTableView* buildGrid(ProductImageCache& images);
    void rebuildChips();
    void refreshCategories();
    void sizeCards();

    VaxelPOSScreenState& state_;
    QWidget* strip_;
    QHBoxLayout* chipRow_;
    QPushButton* newOrder_;
    QList<QToolButton*> chips_;
    QList<QToolButton*> closeMarks_;
    QLineEdit* search_;
    QComboBox* priceList_;
    QListWidget* categories_;
    QStackedWidget* area_;
    QWidget* loading_;
    QLabel* loadingText_;
    QWidget* empty_;
    QLabel* emptyTitle_;
    QLabel* emptyHint_;
    QPushButton* createProduct_;
    QTableView* grid_;
    ProductGridModel* model_;
    ProductCardDelegate* delegate_;
    QStringList shownCategories_;
    QString chipsShown_;
};
