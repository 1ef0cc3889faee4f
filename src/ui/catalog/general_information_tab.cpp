#include "ui/catalog/general_information_tab.h"

#include "core/catalog/product_template_form_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/busy_ring.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// As high as the one-line fields beside the unit lists.
int unitBoxHeight()
{
    static const int height = QLineEdit().sizeHint().height();
    return height;
}

QLabel* label(QWidget* parent, const char* role = "fieldLabel")
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("role", QString::fromLatin1(role));
    l->setWordWrap(true);
    return l;
}

// A whole-number id of a combo entry's data; none when there is none.
std::optional<long long> idOf(const QVariant& data)
{
    if (!data.isValid() || data.isNull()) return std::nullopt;
    return data.toLongLong();
}

// A unit drop-down in a stack: a progress ring while the units load, "No
// UOMs" when the category has none, else the list.
QStackedWidget* unitStack(QComboBox* box, QList<QLabel*>& noUnitTexts, QWidget* parent)
{
    auto* stack = new QStackedWidget(parent);
    auto* waiting = new QFrame(stack);
    waiting->setProperty("box", true);
    waiting->setMinimumHeight(unitBoxHeight());
    auto* waitingRow = new QHBoxLayout(waiting);
    waitingRow->addWidget(new BusyRing(CatalogLook::kBlue, 16, waiting), 0, Qt::AlignCenter);
    auto* none = new QFrame(stack);
    none->setProperty("box", true);
    none->setMinimumHeight(unitBoxHeight());
    auto* noneRow = new QHBoxLayout(none);
    auto* noneText = label(none, "secondary");
    noneText->setObjectName(QStringLiteral("noUomsText"));
    noUnitTexts << noneText;
    noneRow->addWidget(noneText, 0, Qt::AlignCenter);
    box->setParent(stack);
    stack->addWidget(waiting);
    stack->addWidget(none);
    stack->addWidget(box);
    return stack;
}

}  // namespace

GeneralInformationTab::GeneralInformationTab(ProductFormContext& context, QWidget* parent)
    : ProductFormTab(context, parent)
{
    build();
    retranslate();
    showState();
}

QString GeneralInformationTab::title() const { return titleIn(this); }

QString GeneralInformationTab::titleIn(const QObject* context) { return L::in(context).productFormGeneralInfo(); }

void GeneralInformationTab::build()
{
    auto& state = context_.state;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(8);
    right->setSpacing(6);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    column->addLayout(columns);

    // Left: type and unit category.
    typeLabel_ = label(this);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("productTypeBox"));
    for (const char* value : {"product", "service", "consu"}) type_->addItem(QString(), QString::fromLatin1(value));
    typeNote_ = label(this, "note");
    unitCategoryLabel_ = label(this);
    unitCategory_ = new QComboBox(this);
    unitCategory_->setObjectName(QStringLiteral("uomCategoryBox"));
    left->addWidget(typeLabel_);
    left->addWidget(type_);
    left->addWidget(typeNote_);
    left->addSpacing(8);
    left->addWidget(unitCategoryLabel_);
    left->addWidget(unitCategory_);
    left->addStretch(1);

    connect(type_, &QComboBox::activated, this, [this, &state](int index) {
        state.fields().productType = type_->itemData(index).toString();
        showState();
        Q_EMIT edited();
    });
    connect(unitCategory_, &QComboBox::activated, this, [this, &state](int index) {
        state.chooseUnitCategory(idOf(unitCategory_->itemData(index)));
        showState();
        Q_EMIT edited();
    });

    // Right: prices, category, codes, scale.
    const auto text = [this](QLineEdit* field, QString ProductTemplateFormState::Fields::*member) {
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString& value) {
            context_.state.fields().*member = value;
            Q_EMIT edited();
        });
    };
    const auto numeric = [](QLineEdit* field) { field->setInputMethodHints(Qt::ImhFormattedNumbersOnly); };
    const auto money = [&](QWidget* parent, const char* name, QString ProductTemplateFormState::Fields::*member) {
        auto* field = new PrefixedLineEdit(parent);
        field->setObjectName(QString::fromLatin1(name));
        numeric(field);
        text(field, member);
        return field;
    };
    // A price field (two thirds) with its unit list (one third).
    const auto unitRow = [this](QLineEdit* field, QComboBox*& box, QStackedWidget*& stack, const char* name,
                                QWidget* parent) {
        box = new QComboBox;
        box->setObjectName(QString::fromLatin1(name));
        stack = unitStack(box, noUnitTexts_, parent);
        auto* row = new QHBoxLayout;
        row->addWidget(field, 2);
        row->addWidget(stack, 1, Qt::AlignVCenter);
        return row;
    };

    priceLabel_ = label(this);
    listPrice_ = money(this, "listPriceField", &ProductTemplateFormState::Fields::listPrice);
    QHBoxLayout* priceRow = unitRow(listPrice_, saleUnit_, saleUnitStack_, "saleUnitBox", this);
    priceError_ = label(this, "error");
    priceError_->setObjectName(QStringLiteral("salesPriceError"));
    priceError_->hide();
    right->addWidget(priceLabel_);
    right->addLayout(priceRow);
    right->addWidget(priceError_);
    connect(listPrice_, &QLineEdit::textEdited, priceError_, &QWidget::hide);
    connect(saleUnit_, &QComboBox::activated, this, [this, &state](int index) {
        state.fields().selectedUomId = idOf(saleUnit_->itemData(index));
        Q_EMIT edited();
    });

    minSalePriceLabel_ = label(this);
    minSalePrice_ = money(this, "minSalePriceField", &ProductTemplateFormState::Fields::minSalePrice);
    minSalePriceHelp_ = label(this, "note");
    minSalePriceHelp_->setMaximumHeight(minSalePriceHelp_->fontMetrics().lineSpacing() * 2 + 4);
    right->addSpacing(6);
    right->addWidget(minSalePriceLabel_);
    right->addWidget(minSalePrice_);
    right->addWidget(minSalePriceHelp_);

    costItem_ = new QWidget(this);
    costItem_->setObjectName(QStringLiteral("costItem"));
    auto* costColumn = new QVBoxLayout(costItem_);
    costColumn->setContentsMargins(0, 6, 0, 0);
    costColumn->setSpacing(6);
    costLabel_ = label(costItem_);
    cost_ = money(costItem_, "costField", &ProductTemplateFormState::Fields::standardPrice);
    QHBoxLayout* costRow = unitRow(cost_, purchaseUnit_, purchaseUnitStack_, "purchaseUnitBox", costItem_);
    costNote_ = label(costItem_, "note");
    costColumn->addWidget(costLabel_);
    costColumn->addLayout(costRow);
    costColumn->addWidget(costNote_);
    right->addWidget(costItem_);
    connect(purchaseUnit_, &QComboBox::activated, this, [this, &state](int index) {
        state.fields().selectedPurchaseUomId = idOf(purchaseUnit_->itemData(index));
        Q_EMIT edited();
    });

    categoryLabel_ = label(this);
    category_ = new QComboBox(this);
    category_->setObjectName(QStringLiteral("categoryBox"));
    noCategories_ = new QFrame(this);
    noCategories_->setProperty("box", true);
    auto* noCategoriesRow = new QHBoxLayout(noCategories_);
    noCategoriesRow->setContentsMargins(12, 4, 8, 4);
    noCategoriesText_ = label(noCategories_, "secondary");
    addCategory_ = new QPushButton(noCategories_);
    addCategory_->setObjectName(QStringLiteral("addCategoryButton"));
    addCategory_->setFlat(true);
    noCategoriesRow->addWidget(noCategoriesText_);
    noCategoriesRow->addWidget(addCategory_);
    noCategoriesRow->addStretch(1);
    right->addSpacing(6);
    right->addWidget(categoryLabel_);
    right->addWidget(category_);
    right->addWidget(noCategories_);
    connect(category_, &QComboBox::activated, this, [this, &state](int index) {
        state.chooseCategory(static_cast<std::size_t>(index));
        Q_EMIT edited();
    });
    connect(addCategory_, &QPushButton::clicked, this, &GeneralInformationTab::openCategories);

    referenceLabel_ = label(this);
    reference_ = new QLineEdit(this);
    reference_->setObjectName(QStringLiteral("internalReferenceField"));
    text(reference_, &ProductTemplateFormState::Fields::defaultCode);
    referenceHint_ = label(this, "note");
    barcodeLabel_ = label(this);
    barcode_ = new QLineEdit(this);
    barcode_->setObjectName(QStringLiteral("barcodeField"));
    text(barcode_, &ProductTemplateFormState::Fields::barcode);
    right->addSpacing(6);
    right->addWidget(referenceLabel_);
    right->addWidget(reference_);
    right->addWidget(referenceHint_);
    right->addSpacing(6);
    right->addWidget(barcodeLabel_);
    right->addWidget(barcode_);

    auto* scaleBox = new QFrame(this);
    scaleBox->setProperty("box", true);
    auto* scaleColumn = new QVBoxLayout(scaleBox);
    scaleColumn->setContentsMargins(12, 8, 12, 10);
    scale_ = new QCheckBox(scaleBox);
    scale_->setObjectName(QStringLiteral("scaleProductBox"));
    scaleCodeLabel_ = label(scaleBox);
    scaleCode_ = new QLineEdit(scaleBox);
    scaleCode_->setObjectName(QStringLiteral("scaleCodeField"));
    scaleCode_->setPlaceholderText(QStringLiteral("e.g. 50010"));
    numeric(scaleCode_);
    text(scaleCode_, &ProductTemplateFormState::Fields::scaleCode);
    scaleColumn->addWidget(scale_);
    scaleColumn->addWidget(scaleCodeLabel_);
    scaleColumn->addWidget(scaleCode_);
    right->addSpacing(8);
    right->addWidget(scaleBox);
    right->addStretch(1);
    connect(scale_, &QCheckBox::clicked, this, [this, &state](bool checked) {
        state.fields().isScaleProduct = checked;
        showState();
        Q_EMIT edited();
    });

    // Internal notes across the full width.
    auto* notesBox = new QFrame(this);
    notesBox->setProperty("card", true);
    auto* notesColumn = new QVBoxLayout(notesBox);
    notesColumn->setContentsMargins(16, 12, 16, 12);
    notesTitle_ = label(notesBox, "title");
    notes_ = new QPlainTextEdit(notesBox);
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setObjectName(QStringLiteral("internalNotesField"));
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 24);
    notesColumn->addWidget(notesTitle_);
    notesColumn->addWidget(notes_);
    column->addWidget(notesBox);
    column->addStretch(1);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this, &state] {
        if (notes_->signalsBlocked()) return;
        state.fields().description = notes_->toPlainText();
        Q_EMIT edited();
    });
}

void GeneralInformationTab::retranslate()
{
    typeLabel_->setText(L::in(this).productFormProductType());
    type_->setItemText(0, L::in(this).productFormProductTypeGood());
    type_->setItemText(1, L::in(this).productFormProductTypeService());
    type_->setItemText(2, L::in(this).productFormConsumable());
    unitCategoryLabel_->setText(L::in(this).uomCategory());
    // The text carries the required mark itself ("* Sales Price", after the words in Arabic): it is shown in red.
    priceLabel_->setTextFormat(Qt::RichText);
    priceLabel_->setText(L::in(this).productFormSalesPrice().toHtmlEscaped().replace(
        QLatin1Char('*'), QStringLiteral("<span style=\"color:%1\">*</span>").arg(CatalogLook::kRed.name())));
    priceError_->setText(L::in(this).salesPriceRequired());
    minSalePriceLabel_->setText(L::in(this).productFormMinSalePrice());
    minSalePriceHelp_->setText(L::in(this).productFormMinSalePriceHelp());
    costLabel_->setText(L::in(this).productFormCost());
    categoryLabel_->setText(L::in(this).productFormProductCategory());
    category_->setPlaceholderText(L::in(this).selectACategory());
    noCategoriesText_->setText(L::in(this).noCategoriesAvailable());
    addCategory_->setText(L::in(this).addCategory());
    referenceLabel_->setText(L::in(this).productFormInternalReference());
    reference_->setPlaceholderText(L::in(this).productFormInternalReferenceExample());
    referenceHint_->setText(L::in(this).productFormInternalReferenceHint());
    barcodeLabel_->setText(L::in(this).barcode());
    scale_->setText(L::in(this).isScaleProduct());
    scaleCodeLabel_->setText(L::in(this).scaleCode());
    notesTitle_->setText(L::in(this).internalNotesTitle());
    notes_->setPlaceholderText(L::in(this).internalNotesOnlyForInternalPurposes());
    for (QLabel* none : noUnitTexts_) none->setText(L::in(this).noUoms());
    showState();
}

void GeneralInformationTab::showState()
{
    const ProductTemplateFormState& state = context_.state;
    const auto& f = state.fields();
    const auto setText = [](QLineEdit* field, const QString& value) {
        if (field->text() != value) field->setText(value);
    };

    const int typeIndex = f.productType == QLatin1String("product")   ? 0
                          : f.productType == QLatin1String("service") ? 1
                                                                      : 2;
    type_->setCurrentIndex(typeIndex);
    typeNote_->setText(typeIndex == 0   ? L::in(this).productFormProductTypeGoodDesc()
                       : typeIndex == 1 ? L::in(this).productFormProductTypeServiceDesc()
                                        : L::in(this).productFormConsumableDesc());

    // The unit categories: shown only when there are some.
    {
        const QSignalBlocker block(unitCategory_);
        unitCategory_->clear();
        int current = -1;
        for (const Json& row : context_.unitCategories) {
            const std::optional<long long> id = ProductTemplateFormState::wholeNumberOf(row, "id");
            unitCategory_->addItem(JsonFields::textOr(row, "name", QString()),
                                   id ? QVariant::fromValue(*id) : QVariant());
            if (id && id == f.uomCategoryId) current = unitCategory_->count() - 1;
        }
        unitCategory_->setCurrentIndex(current);
    }
    const bool categoriesShown = !context_.unitCategories.empty();
    unitCategoryLabel_->setVisible(categoriesShown);
    unitCategory_->setVisible(categoriesShown);

    for (PrefixedLineEdit* money : {listPrice_, minSalePrice_, cost_})
        money->setPrefix(context_.currencySymbol.isEmpty() ? QString() : context_.currencySymbol + QLatin1Char(' '));
    setText(listPrice_, f.listPrice);
    setText(minSalePrice_, f.minSalePrice);
    setText(cost_, f.standardPrice);
    costItem_->setVisible(context_.costVisible);
    cost_->setEnabled(!state.hasRecipe());
    costNote_->setText(state.hasRecipe() ? L::in(this).productFormCostCalculated() : L::in(this).enterCostManually());
    showUnits();

    // Category: a list when there are categories, else the box to add one.
    {
        const QSignalBlocker block(category_);
        category_->clear();
        for (const auto& c : state.categories()) category_->addItem(c.name);
        const std::optional<std::size_t> chosen = state.chosenCategoryIndex();
        category_->setCurrentIndex(chosen ? static_cast<int>(*chosen) : -1);
    }
    category_->setVisible(!state.categories().empty());
    noCategories_->setVisible(state.categories().empty());

    setText(reference_, f.defaultCode);
    setText(barcode_, f.barcode);
    scale_->setChecked(f.isScaleProduct);
    scaleCodeLabel_->setVisible(f.isScaleProduct);
    scaleCode_->setVisible(f.isScaleProduct);
    setText(scaleCode_, f.scaleCode);
    if (notes_->toPlainText() != f.description) {
        const QSignalBlocker block(notes_);
        notes_->setPlainText(f.description);
    }
}

void GeneralInformationTab::showUnits()
{
    const auto& f = context_.state.fields();
    showUnitBox(saleUnitStack_, saleUnit_, f.selectedUomId);
    showUnitBox(purchaseUnitStack_, purchaseUnit_, f.selectedPurchaseUomId);
}

void GeneralInformationTab::showUnitBox(QStackedWidget* stack, QComboBox* box, std::optional<long long> current)
{
    const ProductTemplateFormState& state = context_.state;
    if (state.isLoading(ProductTemplateFormState::Loader::units)) {
        stack->setCurrentIndex(0);
        return;
    }
    const std::vector<Json> units = state.unitsOf(state.fields().uomCategoryId);
    if (units.empty()) {
        stack->setCurrentIndex(1);
        return;
    }
    const QSignalBlocker block(box);
    box->clear();
    int index = 0;
    for (const Json& unit : units) {
        const std::optional<long long> id = ProductTemplateFormState::wholeNumberOf(unit, "id");
        box->addItem(JsonFields::textOr(unit, "name", QString()), id ? QVariant::fromValue(*id) : QVariant());
        if (id && id == current) index = box->count() - 1;
    }
    // A unit outside the list shows the first one; the state keeps its choice.
    box->setCurrentIndex(index);
    stack->setCurrentIndex(2);
}

bool GeneralInformationTab::validate()
{
    const bool ok = !context_.state.fields().listPrice.isEmpty();
    priceError_->setVisible(!ok);
    return ok;
}

void GeneralInformationTab::openCategories()
{
    const MenuScreens::Builder builder = MenuScreens::builderFor(QStringLiteral("CategoryScreen"));
    if (!builder) return;
    OdooScaffold::open(
        this, [](const QObject* c) { return L::in(c).menuCategories(); },
        OdooScaffold::applicationOf(this, QStringLiteral("inventory_app")), builder, context_.frame);
}

void GeneralInformationTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslate();
    ProductFormTab::changeEvent(event);
}
