#pragma once

#include "ui/catalog/product_form_tab.h"

#include <QList>
#include <QMap>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The Sales tab of the product template form: the prices, the barcodes of
// the units of the chosen unit category, the quantity on hand (read-only:
// it changes through stock adjustments) and the five operation switches.
class SalesTab : public ProductFormTab {
    Q_OBJECT
public:
    explicit SalesTab(ProductFormContext& context, QWidget* parent = nullptr);

    QString title() const override;
    // The title as the tab bar shows it before the tab is made.
    static QString titleIn(const QObject* context);
    void showState() override;
    bool validate() override;

    QLineEdit* listPriceField() const { return listPrice_; }
    QLineEdit* costField() const { return cost_; }
    QLabel* costNote() const { return costNote_; }
    QLabel* salesPriceError() const { return priceError_; }
    QList<QLabel*> currencySuffixes() const { return suffixes_; }
    QFrame* uomBarcodesCard() const { return barcodesCard_; }
    // The barcode field of a unit (by its id as text); null when not shown.
    QLineEdit* uomBarcodeField(const QString& uomId) const { return barcodeFields_.value(uomId); }
    QLabel* totalQuantityLine() const { return total_; }
    QLineEdit* onHandField() const { return onHand_; }
    // The switches: can be sold, can be purchased, negative stock, expiration, multi-unit.
    QList<QCheckBox*> switches() const { return switches_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildPricing();
    QWidget* buildBarcodes();
    QWidget* buildInventory();
    QWidget* buildOperations();
    QVBoxLayout* moneyColumn(QWidget* parent, QLabel*& label, QLineEdit*& field, const char* name);
    void retranslate();
    void showBarcodes();

    QLabel* pricingTitle_;
    QLabel* priceLabel_;
    QLineEdit* listPrice_;
    QLabel* priceError_;
    QLabel* costLabel_;
    QLineEdit* cost_;
    QLabel* costNote_;
    QList<QLabel*> suffixes_;
    QFrame* barcodesCard_;
    QLabel* barcodesTitle_;
    QLabel* barcodesHelp_;
    QVBoxLayout* barcodeRows_;
    QMap<QString, QLineEdit*> barcodeFields_;
    QStringList barcodeUnits_;
    QLabel* inventoryTitle_;
    QWidget* variantsQuantity_;
    QLabel* total_;
    QLabel* totalNote_;
    QWidget* onHandItem_;
    QLabel* onHandLabel_;
    QLineEdit* onHand_;
    QLabel* onHandSuffix_;
    QLabel* readOnlyNote_;
    QLabel* operationsTitle_;
    QList<QCheckBox*> switches_;
    QList<QLabel*> switchTitles_;
    QList<QLabel*> switchSubtitles_;
    QWidget* costItem_;
};
