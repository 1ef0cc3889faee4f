/*
 * Builds the unit form once from a stored row, or from an empty object when adding, and then lets
 * the widgets hold most of the state. name(), type() and ratio() read the fields live, while the
 * category is kept apart in categoryId_, because the box cannot represent an id missing from its
 * list. Confirming either shows errors and leaves the dialog open or accepts it, after which the
 * caller reads the getters. The constructor's order matters: the form and the buttons must exist
 * before the layout takes them and before the stored type and the ratio lock are applied.
 */
#include "ui/inventory/uom_dialog.h"

#include "core/common/json_fields.h"
#include "core/inventory/uom_rules.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/inventory/uom_dialog_buttons.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

// These strings are compared with a row's uom_type and given back by type(), and they form the
// radio buttons' object names, such as referenceTypeButton. Changing one therefore affects stored
// rows as well as lookups by name.
const QString kReferenceType = QStringLiteral("reference");
const QString kBiggerType = QStringLiteral("bigger");
const QString kSmallerType = QStringLiteral("smaller");

// The label starts hidden, so it takes no room under its field until showUomError gives it a text.
QLabel* uomFieldError(const QString& objectName, QWidget* parent)
{
    auto* error = new QLabel(parent);
    error->setObjectName(objectName);
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    error->hide();
    return error;
}

QLabel* uomItalicNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setProperty("role", QStringLiteral("secondary"));
    QFont font = note->font();
    font.setItalic(true);
    note->setFont(font);
    return note;
}

// An empty text means no error: the label is cleared and hidden, so a corrected field loses its
// old message at the next confirmation.
void showUomError(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace

UomDialog::UomDialog(QWidget* parent, const std::optional<Json>& unit, const std::vector<Json>& categories)
    : QDialog(parent)
{
    CatalogLook::followTheme(this, QStringLiteral("uomDialog"), true);
    setModal(true);
    const bool editing = unit.has_value();
    // With an empty object the form reads the same keys when adding, and a missing field falls
    // back to its default, such as the reference type.
    const Json row = unit.value_or(Json::object());
    setWindowTitle(editing ? L::in(this).editUnitOfMeasure() : L::in(this).addUnitOfMeasure());

    auto* heading = new QLabel(windowTitle(), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("role", QStringLiteral("title"));
    heading->setContentsMargins(24, 0, 24, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("plain", true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // buildForm also creates the type buttons and the ratio field that the end of this constructor
    // sets up.
    scroll->setWidget(buildForm(scroll, row, categories));
    const UomDialogButtons buttons = UomDialogButtons::make(this, editing);
    cancel_ = buttons.cancel;
    confirm_ = buttons.confirm;
    connect(confirm_, &QPushButton::clicked, this, &UomDialog::confirm);
    Column{
        heading,
        Stretched{scroll, 1},
        Row{Stretch{}, cancel_, confirm_}.margins(24, 0, 24, 0),
    }
        .margins(0, 20, 0, 16)
        .spacing(8)
        .attachTo(this);

    // The stored type stays as it is (a reference unit keeps its ratio);
    // only choosing the reference option resets the ratio.
    const QString stored = JsonFields::textOr(row, "uom_type", kReferenceType);
    // A stored type other than the three known ones gives null, and the reference option is
    // checked instead. setChecked does not emit clicked, so chooseType does not run and the ratio
    // text stays as loaded.
    QRadioButton* current = typeButton(stored);
    (current ? current : reference_)->setChecked(true);
    // The lock is set here because chooseType has not run. type() reads the checked button, so
    // this must come after setChecked.
    ratio_->setEnabled(type() != kReferenceType);

    LeadingAlignment::apply(this);
    setFixedWidth(500);
    resize(500, 640);
    name_->setFocus();
}

QWidget* UomDialog::buildForm(QWidget* parent, const Json& row, const std::vector<Json>& categories)
{
    auto* form = new QWidget(parent);
    auto* nameLabel = CatalogLook::fieldLabel(L::in(this).uomName(), form);
    name_ = new QLineEdit(JsonFields::textOr(row, "name", QString()), form);
    name_->setObjectName(QStringLiteral("uomNameField"));
    name_->setPlaceholderText(L::in(this).uomNameHint());
    nameError_ = uomFieldError(QStringLiteral("uomNameError"), form);

    auto* categoryLabel = CatalogLook::fieldLabel(L::in(this).category() + QStringLiteral(" *"), form);
    category_ = new QComboBox(form);
    category_->setObjectName(QStringLiteral("uomCategoryBox"));
    for (const Json& c : categories) {
        const std::optional<long long> id = JsonFields::lenientId(c, "id");
        // A category without a readable id is left out, as choosing it would give nothing to
        // store. The id is held as a long long, the same type findData is given below.
        if (id) category_->addItem(UomRules::categoryLabel(c), QVariant::fromValue(*id));
    }
    // The id is kept even when findData returns -1 and the box shows no selection, so confirming
    // without touching the box gives back the old category.
    categoryId_ = JsonFields::lenientId(row, "category_id");
    category_->setCurrentIndex(categoryId_ ? category_->findData(QVariant::fromValue(*categoryId_)) : -1);
    categoryError_ = uomFieldError(QStringLiteral("uomCategoryError"), form);
    // activated comes only from the user's choice, so setting the index in code never overwrites
    // categoryId_.
    connect(category_, &QComboBox::activated, this, [this](int index) {
        const QVariant data = category_->itemData(index);
        if (data.isValid()) categoryId_ = data.toLongLong();
    });

    auto* typeLabel = CatalogLook::fieldLabel(L::in(this).type() + QStringLiteral(":"), form);
    QWidget* types = buildTypes(form);
    auto* ratioLabel = CatalogLook::fieldLabel(L::in(this).conversionRatio() + QStringLiteral(" *"), form);
    auto* explanation = new QLabel(L::in(this).howManyReferenceUnits(), form);
    explanation->setProperty("role", QStringLiteral("secondary"));
    explanation->setWordWrap(true);
    ratio_ = new QLineEdit(UomRules::ratioText(row), form);
    ratio_->setObjectName(QStringLiteral("uomRatioField"));
    ratio_->setPlaceholderText(QStringLiteral("1.0"));
    ratio_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Numbers read left to right in Arabic too.
    ratio_->setLayoutDirection(Qt::LeftToRight);
    ratioError_ = uomFieldError(QStringLiteral("uomRatioError"), form);
    Column{
        nameLabel,
        name_,
        nameError_,
        Space{6},
        categoryLabel,
        category_,
        categoryError_,
        Space{6},
        typeLabel,
        types,
        Space{6},
        ratioLabel,
        explanation,
        ratio_,
        ratioError_,
        Space{6},
        uomItalicNote(L::in(this).uomExamples(), form),
        Stretch{},
    }
        .margins(24, 4, 24, 4)
        .spacing(6)
        .attachTo(form);
    return form;
}

QWidget* UomDialog::buildTypes(QWidget* parent)
{
    auto* typeBox = new QFrame(parent);
    typeBox->setProperty("card", true);
    auto* typeColumn = Column{}.margins(12, 8, 12, 8).spacing(2).attachTo(typeBox);
    // A button group is exclusive by default, so at most one type is checked and type() can ask
    // the group for it.
    types_ = new QButtonGroup(this);
    // The helper may capture by reference because it is used only within this method. The clicked
    // handler outlives the method and therefore copies its value.
    const auto addType = [&](const QString& value, const QString& title, const QString& line) {
        auto* option = new QRadioButton(title, typeBox);
        option->setObjectName(value + QStringLiteral("TypeButton"));
        option->setProperty("uomType", value);
        types_->addButton(option);
        auto* subtitle = new QLabel(line, typeBox);
        subtitle->setProperty("role", QStringLiteral("secondary"));
        subtitle->setWordWrap(true);
        subtitle->setContentsMargins(26, 0, 0, 4);
        typeColumn->addWidget(option);
        typeColumn->addWidget(subtitle);
        connect(option, &QRadioButton::clicked, this, [this, value] { chooseType(value); });
        return option;
    };
    reference_ = addType(kReferenceType, L::in(this).referenceBaseUnit(), L::in(this).ratioEqualsOne());
    bigger_ = addType(kBiggerType, L::in(this).biggerThanReference(), L::in(this).uomExampleDozenPieces());
    smaller_ = addType(kSmallerType, L::in(this).smallerThanReference(), L::in(this).uomExampleGramKg());
    return typeBox;
}

QString UomDialog::name() const { return name_->text().trimmed(); }

// Reads the value that addType stored as a property on the checked button, and answers reference
// when none is checked.
QString UomDialog::type() const
{
    QAbstractButton* checked = types_->checkedButton();
    return checked ? checked->property("uomType").toString() : kReferenceType;
}

// Unreadable text counts as 1.0. After an accepted dialog the text has already passed checkRatio
// in confirm().
double UomDialog::ratio() const { return UomRules::ratioOf(ratio_->text()).value_or(1.0); }

QRadioButton* UomDialog::typeButton(const QString& type) const
{
    if (type == kReferenceType) return reference_;
    if (type == kBiggerType) return bigger_;
    if (type == kSmallerType) return smaller_;
    return nullptr;
}

// Runs only on a click. With a ratio of 12, choosing reference writes 1.0 and locks the field;
// choosing bigger again unlocks it with 1.0 in it, as the 12 is not remembered.
void UomDialog::chooseType(const QString& type)
{
    if (type == kReferenceType) ratio_->setText(QStringLiteral("1.0"));
    ratio_->setEnabled(type != kReferenceType);
}

// Each label is updated before the decision to accept, so a blank name and a missing category are
// reported together. name() trims, so a name made of spaces counts as blank.
void UomDialog::confirm()
{
    showUomError(nameError_, name().isEmpty() ? L::in(this).pleaseEnterUOMName() : QString());
    showUomError(categoryError_, categoryId_ ? QString() : L::in(this).pleaseSelectCategory());
    QString ratioProblem;
    switch (UomRules::checkRatio(ratio_->text())) {
        case UomRules::RatioCheck::empty:
            ratioProblem = L::in(this).pleaseEnterRatio();
            break;
        case UomRules::RatioCheck::notPositive:
            ratioProblem = L::in(this).enterPositiveNumber();
            break;
        case UomRules::RatioCheck::valid:
            break;
    }
    showUomError(ratioError_, ratioProblem);
    // The category test looks at categoryId_ and not at the box, so a unit whose category is not
    // listed can still be confirmed.
    if (!name().isEmpty() && categoryId_ && ratioProblem.isEmpty()) accept();
}
