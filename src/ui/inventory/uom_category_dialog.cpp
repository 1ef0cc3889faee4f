/*
 * Collects the names and sequence of a unit category in a modal form and stores nothing itself.
 * The fields are filled once from the given row; after the dialog is accepted, its owner reads the
 * values back through the accessors. The accessors read the live fields, so they have to be called
 * while the dialog still exists.
 */
#include "ui/inventory/uom_category_dialog.h"

#include "core/common/json_fields.h"
#include "core/inventory/uom_rules.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/inventory/uom_dialog_buttons.h"
#include "ui/widgets/leading_alignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

// The presence of a row, not its content, decides between the editing and adding texts and
// buttons.
UomCategoryDialog::UomCategoryDialog(QWidget* parent, const std::optional<Json>& category) : QDialog(parent)
{
    CatalogLook::followTheme(this, QStringLiteral("uomCategoryDialog"), true);
    setModal(true);
    const bool editing = category.has_value();
    // A new category reads from an empty object, so the fields below need no separate path: each
    // lookup finds nothing and falls back to its default.
    const Json row = category.value_or(Json::object());
    setWindowTitle(editing ? L::in(this).editUomCategory() : L::in(this).addUomCategory());

    QVBoxLayout* column = CatalogLook::dialogColumn(this, 6);
    const QString hint = L::in(this).uomCategoryExamples();

    column->addWidget(CatalogLook::fieldLabel(L::in(this).nameEnglish() + QStringLiteral(" *"), this));
    name_ = new QLineEdit(JsonFields::textOr(row, "name", QString()), this);
    name_->setObjectName(QStringLiteral("categoryNameField"));
    name_->setPlaceholderText(hint);
    column->addWidget(name_);
    // Built with its text but hidden; confirm shows it when the required name is blank.
    nameError_ = new QLabel(L::in(this).pleaseEnterUOMName(), this);
    nameError_->setObjectName(QStringLiteral("categoryNameError"));
    nameError_->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    nameError_->hide();
    column->addWidget(nameError_);

    column->addSpacing(6);
    column->addWidget(CatalogLook::fieldLabel(L::in(this).nameArabic(), this));
    nameAr_ = new QLineEdit(JsonFields::textOr(row, "name_ar", QString()), this);
    nameAr_->setObjectName(QStringLiteral("categoryNameArField"));
    nameAr_->setPlaceholderText(hint);
    column->addWidget(nameAr_);

    column->addSpacing(6);
    column->addWidget(CatalogLook::fieldLabel(L::in(this).sequence(), this));
    // Refers into the local row, which lives until the constructor ends. A null value, as for a
    // new category, shows "10"; a stored sequence shows as its own text.
    const Json& stored = JsonFields::valueOf(row, "sequence");
    sequence_ = new QLineEdit(stored.is_null() ? QStringLiteral("10") : JsonText::toText(stored), this);
    sequence_->setObjectName(QStringLiteral("categorySequenceField"));
    sequence_->setPlaceholderText(QStringLiteral("10"));
    // The hint only steers on-screen keyboards and filters nothing, so other text can still be
    // entered and is dealt with when sequence() reads the field.
    sequence_->setInputMethodHints(Qt::ImhDigitsOnly);
    sequence_->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(sequence_);

    column->addStretch(1);
    const UomDialogButtons buttons = UomDialogButtons::make(this, editing);
    cancel_ = buttons.cancel;
    confirm_ = buttons.confirm;
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cancel_);
    buttonRow->addWidget(confirm_);
    column->addLayout(buttonRow);
    connect(confirm_, &QPushButton::clicked, this, &UomCategoryDialog::confirm);
    LeadingAlignment::apply(this);
    setMinimumWidth(440);
    name_->setFocus();
}

// Trimmed, so a name of spaces alone comes back empty and confirm refuses it.
QString UomCategoryDialog::name() const { return name_->text().trimmed(); }

QString UomCategoryDialog::nameAr() const { return nameAr_->text().trimmed(); }

// Parsed on each call through the shared rule, so an unreadable text such as "abc" gives 10
// instead of blocking the dialog.
int UomCategoryDialog::sequence() const { return UomRules::sequenceOf(sequence_->text()); }

// A blank English name keeps the dialog open with the error showing. The Arabic name and the
// sequence are not checked, since one may be empty and the other has a fallback.
void UomCategoryDialog::confirm()
{
    if (name().isEmpty()) {
        nameError_->show();
        return;
    }
    accept();
}
