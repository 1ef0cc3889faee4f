#pragma once

#include "ui/catalog/product_form_tab.h"

#include <optional>

class PrefixedLineEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The first tab of the product template form: type, unit category, prices
// with their units, category, internal reference, barcode, scale code and
// the internal notes.
class GeneralInformationTab : public ProductFormTab {
    Q_OBJECT
public:
    explicit GeneralInformationTab(ProductFormContext& context, QWidget* parent = nullptr);

    QString title() const override;
    // The title as the tab bar shows it before the tab is made.
    static QString titleIn(const QObject* context);
    void showState() override;
    // The sales price is required.
    bool validate() override;

    QComboBox* typeBox() const { return type_; }
    QComboBox* unitCategoryBox() const { return unitCategory_; }
    QComboBox* saleUnitBox() const { return saleUnit_; }
    QComboBox* purchaseUnitBox() const { return purchaseUnit_; }
    QComboBox* categoryBox() const { return category_; }
    PrefixedLineEdit* listPriceField() const { return listPrice_; }
    PrefixedLineEdit* minSalePriceField() const { return minSalePrice_; }
    PrefixedLineEdit* costField() const { return cost_; }
    QLineEdit* referenceField() const { return reference_; }
    QLineEdit* barcodeField() const { return barcode_; }
    QCheckBox* scaleBox() const { return scale_; }
    QLineEdit* scaleCodeField() const { return scaleCode_; }
    QPlainTextEdit* notesField() const { return notes_; }
    QLabel* salesPriceError() const { return priceError_; }
    QWidget* costItem() const { return costItem_; }
    QPushButton* addCategoryButton() const { return addCategory_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showUnits();
    void showUnitBox(QStackedWidget* stack, QComboBox* box, std::optional<long long> current);
    void openCategories();

    QComboBox* type_;
    QLabel* typeLabel_;
    QLabel* typeNote_;
    QLabel* unitCategoryLabel_;
    QComboBox* unitCategory_;
    QLabel* priceLabel_;
    PrefixedLineEdit* listPrice_;
    QStackedWidget* saleUnitStack_;
    QComboBox* saleUnit_;
    QLabel* priceError_;
    QLabel* minSalePriceLabel_;
    PrefixedLineEdit* minSalePrice_;
    QLabel* minSalePriceHelp_;
    QWidget* costItem_;
    QLabel* costLabel_;
    PrefixedLineEdit* cost_;
    QStackedWidget* purchaseUnitStack_;
    QComboBox* purchaseUnit_;
    QLabel* costNote_;
    QLabel* categoryLabel_;
    QComboBox* category_;
    QFrame* noCategories_;
    QLabel* noCategoriesText_;
    QPushButton* addCategory_;
    QLabel* referenceLabel_;
    QLineEdit* reference_;
    QLabel* referenceHint_;
    QLabel* barcodeLabel_;
    QLineEdit* barcode_;
    QCheckBox* scale_;
    QLabel* scaleCodeLabel_;
    QLineEdit* scaleCode_;
    QLabel* notesTitle_;
    QPlainTextEdit* notes_;
    QList<QLabel*> noUnitTexts_;
};
