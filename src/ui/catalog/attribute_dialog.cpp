/*
 * Lets the user edit one attribute record in a dialog and hands the finished record to a callback.
 * The constructor fills the fields from the given record, or from an empty object when adding, and
 * copies the values into values_. From then on values_ is the source for the chips: adding or
 * removing a value changes it first, then showValues() rebuilds every chip from it. confirm()
 * gathers the fields and values_ into a new JSON object, and the callback's answer decides whether
 * the dialog closes.
 */
#include "ui/catalog/attribute_dialog.h"

#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/catalog/flow_layout.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/material_icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

// These are the stored type texts, in the order the type box lists them. typeLabel() has one
// branch for each.
const QStringList kTypes = {QStringLiteral("select"), QStringLiteral("color"), QStringLiteral("text"),
                            QStringLiteral("number")};

}  // namespace

// The match is exact and case-sensitive, so "color" gets its translated text while "Color" comes
// back unchanged.
QString AttributeDialog::typeLabel(const QObject* context, const QString& type)
{
    if (type == QLatin1String("select")) return L::in(context).attributeTypeSelect();
    if (type == QLatin1String("color")) return L::in(context).attributeTypeColor();
    if (type == QLatin1String("text")) return L::in(context).attributeTypeText();
    if (type == QLatin1String("number")) return L::in(context).attributeTypeNumber();
    return type;
}

AttributeDialog::AttributeDialog(QWidget* parent, std::optional<Json> attribute, Save save)
    : QDialog(parent),
      attribute_(std::move(attribute)),
      save_(std::move(save))
{
    CatalogLook::followTheme(this, QStringLiteral("attributeDialog"), true);
    setModal(true);
    const bool editing = attribute_.has_value();
    // When adding, the record is an empty object, so the reads below fall back to their defaults,
    // such as "select" for the type.
    const Json record = attribute_.value_or(Json::object());
    setWindowTitle(editing ? L::in(this).editAttribute() : L::in(this).addAttribute());

    auto* heading = new QLabel(windowTitle(), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("role", QStringLiteral("title"));
    name_ = new QLineEdit(JsonFields::textOr(record, "name", QString()), this);
    name_->setObjectName(QStringLiteral("attributeNameField"));
    name_->setPlaceholderText(L::in(this).attributeName());
    auto* typeLabelText = new QLabel(L::in(this).type(), this);
    typeLabelText->setProperty("role", QStringLiteral("fieldLabel"));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("attributeTypeBox"));
    // The upper-cased label is only what is shown; the stored type travels as item data, which
    // confirm() reads back.
    for (const QString& type : kTypes) type_->addItem(typeLabel(this, type).toUpper(), type);
    const QString storedType = JsonFields::textOr(record, "type", QStringLiteral("select"));
    // A type outside kTypes gets an entry of its own, so that editing keeps it: "date" adds "DATE"
    // with the data "date". Without the entry findData() would give -1, nothing would be selected
    // and the type would be saved empty.
    if (!kTypes.contains(storedType)) type_->addItem(storedType.toUpper(), storedType);
    type_->setCurrentIndex(type_->findData(storedType));
    required_ = new QCheckBox(L::in(this).required(), this);
    required_->setObjectName(QStringLiteral("attributeRequiredBox"));
    // The box is ticked only for a JSON true, not for a text such as "true".
    required_->setChecked(JsonFields::valueOf(record, "required") == Json(true));
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("attributeValueField"));
    value_->setPlaceholderText(L::in(this).addValue());
    addValue_ = new QToolButton(this);
    addValue_->setObjectName(QStringLiteral("addValueButton"));
    addValue_->setProperty("plain", true);
    addValue_->setIcon(MaterialIcons::icon(QStringLiteral("add"), 20, CatalogLook::kBlue));
    chipsBox_ = new QFrame(this);
    chipsBox_->setProperty("box", true);
    chips_ = new FlowLayout(chipsBox_);
    chips_->setContentsMargins(8, 8, 8, 8);
    // A missing or non-array "values" simply leaves the list empty.
    if (const auto it = record.find("values"); it != record.end() && it->is_array())
        for (const Json& v : *it) values_ << JsonText::toText(v);
    cancel_ = new QPushButton(L::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFlat(true);
    confirm_ = new QPushButton(editing ? L::in(this).update() : L::in(this).buttonAdd(), this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setAutoDefault(false);

    using namespace LayoutBuilder;
    Column{
        heading,   name_,      typeLabelText,
        type_,     required_,  Row{Stretched{value_, 1}, addValue_},
        chipsBox_, Stretch{1}, Row{Stretch{1}, cancel_, confirm_},
    }
        .margins(24, 20, 24, 16)
        .spacing(12)
        .attachTo(this);

    // Empty input is ignored, but nothing is trimmed and duplicates are accepted: adding "S" twice
    // gives two chips.
    const auto addValue = [this] {
        if (value_->text().isEmpty()) return;
        values_ << value_->text();
        value_->clear();
        showValues();
    };
    connect(addValue_, &QToolButton::clicked, this, addValue);
    connect(value_, &QLineEdit::returnPressed, this, addValue);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &AttributeDialog::confirm);
    setMinimumWidth(420);
    // This needs both values_ and the chip layout to be ready, so it runs last; with no values it
    // also hides the box.
    showValues();
}

// Rebuilds all chips instead of patching one, which keeps the numbers in the button names equal to
// the positions in values_. After the middle of three values is removed, the buttons are
// removeValue0 and removeValue1 again.
void AttributeDialog::showValues()
{
    chips_->clear();
    chipsBox_->setVisible(!values_.isEmpty());
    for (int i = 0; i < values_.size(); ++i) {
        auto* chip = new QFrame(chipsBox_);
        chip->setProperty("tinted", true);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 2, 4, 2);
        row->setSpacing(2);
        auto* text = new QLabel(values_[i], chip);
        // Values are free text, so markup typed into one is shown literally.
        text->setTextFormat(Qt::PlainText);
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("removeValue%1").arg(i));
        remove->setProperty("plain", true);
        remove->setIcon(MaterialIcons::icon(QStringLiteral("close"), 14, CatalogLook::kGrey));
        remove->setIconSize(QSize(14, 14));
        row->addWidget(text);
        row->addWidget(remove);
        chips_->addWidget(chip);
        // The first equal entry goes.
        const QString value = values_[i];
        // The rebuild is queued because it replaces the very chip whose button is still emitting
        // clicked(); it runs after this handler has returned.
        connect(remove, &QToolButton::clicked, this, [this, value] {
            values_.removeOne(value);
            QMetaObject::invokeMethod(this, &AttributeDialog::showValues, Qt::QueuedConnection);
        });
    }
}

// Finds the button by the name showValues() gave it, searching below the chips too. The result is
// null when no chip has that position.
QToolButton* AttributeDialog::removeButton(int index) const
{
    return chipsBox_->findChild<QToolButton*>(QStringLiteral("removeValue%1").arg(index));
}

void AttributeDialog::confirm()
{
    if (name_->text().isEmpty()) return;
    Json record = Json::object();
    // The id is set only when editing; AttributesScreen::saveAttribute() takes its presence as the
    // sign to update instead of insert.
    if (attribute_) record["id"] = JsonFields::valueOf(*attribute_, "id");
    record["name"] = name_->text();
    record["type"] = type_->currentData().toString();
    Json values = Json::array();
    for (const QString& v : values_) values.push_back(v);
    record["values"] = values;
    record["required"] = required_->isChecked();
    // An empty callback counts as success. Any returned text, even an empty one, keeps the dialog
    // open, since only the presence of a value is tested.
    if (!save_ || !save_(record)) accept();
}
