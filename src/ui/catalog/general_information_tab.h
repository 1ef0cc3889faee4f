#pragma once

#include "core/catalog/product_template_form_state.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/product_form_tab.h"

#include <optional>
#include <utility>
#include <vector>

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
    using Text = QString (AppLocalizations::*)() const;

    void build();
    void buildChoices();
    void buildPrices();
    QWidget* buildCodes();
    QWidget* buildNotes();
    // A label whose text follows the language.
    QLabel* caption(QWidget* parent, Text text, const char* role = "fieldLabel");
    // An edit of the field's text writes the state's member.
    void editsText(QLineEdit* field, QString ProductTemplateFormState::Fields::*member);
    PrefixedLineEdit* moneyField(QWidget* parent, const char* name, QString ProductTemplateFormState::Fields::*member);
    QComboBox* unitBox(const char* name, QStackedWidget*& stack, QWidget* parent,
                       std::optional<long long> ProductTemplateFormState::Fields::*member);
    void retranslate();
    void showUnits();
    void showUnitBox(QStackedWidget* stack, QComboBox* box, std::optional<long long> current);
    void openCategories();

    QComboBox* type_;
    QLabel* typeNote_;
    QLabel* unitCategoryLabel_;
    QComboBox* unitCategory_;
    QLabel* priceLabel_;
    PrefixedLineEdit* listPrice_;
    QStackedWidget* saleUnitStack_;
    QComboBox* saleUnit_;
    QLabel* priceError_;
    PrefixedLineEdit* minSalePrice_;
    QWidget* costItem_;
    PrefixedLineEdit* cost_;
    QStackedWidget* purchaseUnitStack_;
    QComboBox* purchaseUnit_;
    QLabel* costNote_;
    QComboBox* category_;
    QFrame* noCategories_;
    QPushButton* addCategory_;
    QLineEdit* reference_;
    QLineEdit* barcode_;
    QCheckBox* scale_;
    QLabel* scaleCodeLabel_;
    QLineEdit* scaleCode_;
    QPlainTextEdit* notes_;
    // The labels that show one text of the table each.
    std::vector<std::pair<QLabel*, Text>> texts_;
};
