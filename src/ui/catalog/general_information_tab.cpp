#include "ui/catalog/general_information_tab.h"

#include "core/catalog/product_template_form_state.h"
#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/prefixed_line_edit.h"
#include "ui/shell/menu_screens.h"
#include "ui/shell/odoo_scaffold.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"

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
// UOMs" (noneText) when the category has none, else the list.
QStackedWidget* unitStack(QComboBox* box, QLabel* noneText, QWidget* parent)
{
    using namespace LayoutBuilder;
    auto* stack = new QStackedWidget(parent);
    auto* waiting = new QFrame(stack);
    waiting->setProperty("box", true);
    waiting->setMinimumHeight(unitBoxHeight());
    Row{Aligned{new BusyRing(CatalogLook::kBlue, 16, waiting), Qt::AlignCenter}}.attachTo(waiting);
    auto* none = new QFrame(stack);
    none->setProperty("box", true);
    none->setMinimumHeight(unitBoxHeight());
    noneText->setObjectName(QStringLiteral("noUomsText"));
    Row{Aligned{noneText, Qt::AlignCenter}}.attachTo(none);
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

QLabel* GeneralInformationTab::caption(QWidget* parent, Text text, const char* role)
{
    QLabel* l = label(parent, role);
    texts_.push_back({l, text});
    return l;
}

void GeneralInformationTab::build()
{
    buildChoices();
    buildPrices();
    QWidget* scaleBox = buildCodes();
    typeNote_ = label(this, "note");
    unitCategoryLabel_ = caption(this, &L::uomCategory);
    priceLabel_ = label(this);
    QLabel* minSalePriceHelp = caption(this, &L::productFormMinSalePriceHelp, "note");
    minSalePriceHelp->setMaximumHeight(minSalePriceHelp->fontMetrics().lineSpacing() * 2 + 4);

    using namespace LayoutBuilder;
    Column{
        Row{
            Stretched{Column{caption(this, &L::productFormProductType), type_, typeNote_, Space{8}, unitCategoryLabel_,
                             unitCategory_, Stretch{1}}
                          .spacing(8),
                      1},
            Stretched{Column{priceLabel_,
                             Row{Stretched{listPrice_, 2}, Stretched{saleUnitStack_, 1, Qt::AlignVCenter}},
                             priceError_,
                             Space{6},
                             caption(this, &L::productFormMinSalePrice),
                             minSalePrice_,
                             minSalePriceHelp,
                             costItem_,
                             Space{6},
                             caption(this, &L::productFormProductCategory),
                             category_,
                             noCategories_,
                             Space{6},
                             caption(this, &L::productFormInternalReference),
                             reference_,
                             caption(this, &L::productFormInternalReferenceHint, "note"),
                             Space{6},
                             caption(this, &L::barcode),
                             barcode_,
                             Space{8},
                             scaleBox,
                             Stretch{1}}
                          .spacing(6),
                      1},
        }
            .spacing(24),
        buildNotes(),
        Stretch{1},
    }
        .margins(16)
        .spacing(16)
        .attachTo(this);
}

// The type and the unit category, each chosen from a list.
void GeneralInformationTab::buildChoices()
{
    auto& state = context_.state;
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("productTypeBox"));
    for (const char* value : {"product", "service", "consu"}) type_->addItem(QString(), QString::fromLatin1(value));
    unitCategory_ = new QComboBox(this);
    unitCategory_->setObjectName(QStringLiteral("uomCategoryBox"));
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
}

void GeneralInformationTab::editsText(QLineEdit* field, QString ProductTemplateFormState::Fields::*member)
{
    connect(field, &QLineEdit::textEdited, this, [this, member](const QString& value) {
        context_.state.fields().*member = value;
        Q_EMIT edited();
    });
}

PrefixedLineEdit* GeneralInformationTab::moneyField(QWidget* parent, const char* name,
                                                    QString ProductTemplateFormState::Fields::*member)
{
    auto* field = new PrefixedLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    editsText(field, member);
    return field;
}

// A unit list beside a price; choosing a unit writes it with setUnit.
QComboBox* GeneralInformationTab::unitBox(const char* name, QStackedWidget*& stack, QWidget* parent,
                                          std::optional<long long> ProductTemplateFormState::Fields::*member)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    stack = unitStack(box, caption(parent, &L::noUoms, "secondary"), parent);
    connect(box, &QComboBox::activated, this, [this, box, member](int index) {
        context_.state.fields().*member = idOf(box->itemData(index));
        Q_EMIT edited();
    });
    return box;
}

// The sales price, the minimum sale price and the cost, each with its unit.
void GeneralInformationTab::buildPrices()
{
    using Fields = ProductTemplateFormState::Fields;
    listPrice_ = moneyField(this, "listPriceField", &Fields::listPrice);
    saleUnit_ = unitBox("saleUnitBox", saleUnitStack_, this, &Fields::selectedUomId);
    priceError_ = caption(this, &L::salesPriceRequired, "error");
    priceError_->setObjectName(QStringLiteral("salesPriceError"));
    priceError_->hide();
    connect(listPrice_, &QLineEdit::textEdited, priceError_, &QWidget::hide);
    minSalePrice_ = moneyField(this, "minSalePriceField", &Fields::minSalePrice);

    costItem_ = new QWidget(this);
    costItem_->setObjectName(QStringLiteral("costItem"));
    QLabel* costLabel = caption(costItem_, &L::productFormCost);
    cost_ = moneyField(costItem_, "costField", &Fields::standardPrice);
    purchaseUnit_ = unitBox("purchaseUnitBox", purchaseUnitStack_, costItem_, &Fields::selectedPurchaseUomId);
    costNote_ = label(costItem_, "note");
    using namespace LayoutBuilder;
    Column{costLabel, Row{Stretched{cost_, 2}, Stretched{purchaseUnitStack_, 1, Qt::AlignVCenter}}, costNote_}
        .margins(0, 6, 0, 0)
        .spacing(6)
        .attachTo(costItem_);
}

// The category (or the box to add one), the internal reference, the barcode
// and the scale code.
QWidget* GeneralInformationTab::buildCodes()
{
    auto& state = context_.state;
    category_ = new QComboBox(this);
    category_->setObjectName(QStringLiteral("categoryBox"));
    noCategories_ = new QFrame(this);
    noCategories_->setProperty("box", true);
    QLabel* noCategoriesText = caption(noCategories_, &L::noCategoriesAvailable, "secondary");
    addCategory_ = new QPushButton(noCategories_);
    addCategory_->setObjectName(QStringLiteral("addCategoryButton"));
    addCategory_->setFlat(true);
    using namespace LayoutBuilder;
    Row{noCategoriesText, addCategory_, Stretch{1}}.margins(12, 4, 8, 4).attachTo(noCategories_);
    connect(category_, &QComboBox::activated, this, [this, &state](int index) {
        state.chooseCategory(static_cast<std::size_t>(index));
        Q_EMIT edited();
    });
    connect(addCategory_, &QPushButton::clicked, this, &GeneralInformationTab::openCategories);

    reference_ = new QLineEdit(this);
    reference_->setObjectName(QStringLiteral("internalReferenceField"));
    editsText(reference_, &ProductTemplateFormState::Fields::defaultCode);
    barcode_ = new QLineEdit(this);
    barcode_->setObjectName(QStringLiteral("barcodeField"));
    editsText(barcode_, &ProductTemplateFormState::Fields::barcode);

    auto* scaleBox = new QFrame(this);
    scaleBox->setProperty("box", true);
    scale_ = new QCheckBox(scaleBox);
    scale_->setObjectName(QStringLiteral("scaleProductBox"));
    scaleCodeLabel_ = caption(scaleBox, &L::scaleCode);
    scaleCode_ = new QLineEdit(scaleBox);
    scaleCode_->setObjectName(QStringLiteral("scaleCodeField"));
    scaleCode_->setPlaceholderText(QStringLiteral("e.g. 50010"));
    scaleCode_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    editsText(scaleCode_, &ProductTemplateFormState::Fields::scaleCode);
    Column{scale_, scaleCodeLabel_, scaleCode_}.margins(12, 8, 12, 10).attachTo(scaleBox);
    connect(scale_, &QCheckBox::clicked, this, [this, &state](bool checked) {
        state.fields().isScaleProduct = checked;
        showState();
        Q_EMIT edited();
    });
    return scaleBox;
}

// Internal notes across the full width.
QWidget* GeneralInformationTab::buildNotes()
{
    auto* notesBox = new QFrame(this);
    notesBox->setProperty("card", true);
    QLabel* title = caption(notesBox, &L::internalNotesTitle, "title");
    notes_ = new QPlainTextEdit(notesBox);
    // Tab moves on to the next field, as everywhere else in the form.
    notes_->setTabChangesFocus(true);
    notes_->setObjectName(QStringLiteral("internalNotesField"));
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 24);
    using namespace LayoutBuilder;
    Column{title, notes_}.margins(16, 12, 16, 12).attachTo(notesBox);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        if (notes_->signalsBlocked()) return;
        context_.state.fields().description = notes_->toPlainText();
        Q_EMIT edited();
    });
    return notesBox;
}

void GeneralInformationTab::retranslate()
{
    for (const auto& [label, text] : texts_) label->setText((L::in(this).*text)());
    type_->setItemText(0, L::in(this).productFormProductTypeGood());
    type_->setItemText(1, L::in(this).productFormProductTypeService());
    type_->setItemText(2, L::in(this).productFormConsumable());
    // The text carries the required mark itself ("* Sales Price", after the words in Arabic): it is shown in red.
    priceLabel_->setTextFormat(Qt::RichText);
    priceLabel_->setText(L::in(this).productFormSalesPrice().toHtmlEscaped().replace(
        QLatin1Char('*'), QStringLiteral("<span style=\"color:%1\">*</span>").arg(CatalogLook::kRed.name())));
    category_->setPlaceholderText(L::in(this).selectACategory());
    addCategory_->setText(L::in(this).addCategory());
    reference_->setPlaceholderText(L::in(this).productFormInternalReferenceExample());
    scale_->setText(L::in(this).isScaleProduct());
    notes_->setPlaceholderText(L::in(this).internalNotesOnlyForInternalPurposes());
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
        for (const Json& row : context_.state.unitCategories()) {
            const std::optional<long long> id = ProductTemplateFormState::wholeNumberOf(row, "id");
            unitCategory_->addItem(JsonFields::textOr(row, "name", QString()),
                                   id ? QVariant::fromValue(*id) : QVariant());
            if (id && id == f.uomCategoryId) current = unitCategory_->count() - 1;
        }
        unitCategory_->setCurrentIndex(current);
    }
    const bool categoriesShown = !context_.state.unitCategories().empty();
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
