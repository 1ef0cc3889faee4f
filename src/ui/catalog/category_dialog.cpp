/*
 * Asks for a category's name and kitchen printer and hands the answers back through name() and
 * printerId(). It stores nothing: the caller listens for accepted() and does the saving. The
 * constructor fills the fields from the given row, or leaves them blank for a new category, and
 * save() lets the dialog be accepted only with a name that is not blank.
 */
#include "ui/catalog/category_dialog.h"

#include "core/common/json_fields.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/catalog_look.h"
#include "ui/widgets/leading_alignment.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;

}  // namespace

CategoryDialog::CategoryDialog(QWidget* parent, const std::optional<Json>& category,
                               const std::vector<NetworkPrinter>& printers)
    : QDialog(parent)
{
    CatalogLook::followTheme(this, QStringLiteral("categoryDialog"), true);
    setModal(true);
    const bool editing = category.has_value();
    // An empty object stands in for a missing category, so the fields below are filled by the same
    // code when adding and when editing.
    const Json row = category.value_or(Json::object());
    // Must come before dialogColumn(), which copies the window title into the heading.
    setWindowTitle(editing ? L::in(this).editCategory() : L::in(this).addCategory());

    QVBoxLayout* column = CatalogLook::dialogColumn(this, 8);

    column->addWidget(CatalogLook::fieldLabel(L::in(this).categoryName() + QStringLiteral(" *"), this));
    name_ = new QLineEdit(JsonFields::textOr(row, "name", QString()), this);
    name_->setObjectName(QStringLiteral("categoryNameField"));
    name_->setPlaceholderText(L::in(this).enterCategoryName());
    column->addWidget(name_);
    // Created with its text but hidden; save() shows it when the name is blank.
    error_ = new QLabel(L::in(this).pleaseEnterCategoryName(), this);
    error_->setObjectName(QStringLiteral("categoryNameError"));
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(CatalogLook::css(CatalogLook::kRed)));
    error_->hide();
    column->addWidget(error_);

    column->addSpacing(8);
    column->addWidget(CatalogLook::fieldLabel(L::in(this).kitchenPrinter(), this));
    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("categoryPrinterBox"));
    printer_->setPlaceholderText(L::in(this).selectPrinterOptional());
    // The invalid QVariant marks "no printer", and printerId() turns it back into an empty
    // optional. As the first item it has index 0, the default choice below.
    printer_->addItem(L::in(this).noPrinter(), QVariant());
    for (const NetworkPrinter& p : printers) {
        // A printer without an id could not be stored with the category, so it is not offered.
        if (!p.id) continue;
        // The id is widened to long long so that findData() below compares values of the same
        // type.
        printer_->addItem(p.name + QStringLiteral(" (") + p.ipAddress + QStringLiteral(")"),
                          QVariant::fromValue(static_cast<long long>(*p.id)));
    }
    // Keeps a stored printer that is not offered, so saving a changed name does not drop it. With
    // printers 3 and 5 listed and 7 stored, findData() gives -1, an item for 7 is added as the
    // fourth, and current becomes 4 - 1 = 3.
    const std::optional<long long> stored = JsonFields::lenientId(row, "printer_id");
    int current = 0;
    if (stored) {
        current = printer_->findData(QVariant::fromValue(*stored));
        if (current < 0) {
            printer_->addItem(L::in(this).printerNumber(*stored), QVariant::fromValue(*stored));
            current = printer_->count() - 1;
        }
    }
    printer_->setCurrentIndex(current);
    column->addWidget(printer_);
    auto* helper = new QLabel(L::in(this).ordersWillPrintToThisPrinter(), this);
    helper->setProperty("role", QStringLiteral("secondary"));
    column->addWidget(helper);

    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    cancel_ = new QPushButton(L::in(this).cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setFlat(true);
    save_ = new QPushButton(editing ? L::in(this).update() : L::in(this).buttonAdd(), this);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &CategoryDialog::save);
    connect(name_, &QLineEdit::returnPressed, this, &CategoryDialog::save);
    LeadingAlignment::apply(this);
    setMinimumWidth(420);
    name_->setFocus();
}

QString CategoryDialog::name() const { return name_->text().trimmed(); }

// Reads the id kept with the chosen item, not its text, so two printers with the same name stay
// apart.
std::optional<long long> CategoryDialog::printerId() const
{
    const QVariant data = printer_->currentData();
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// Tests the trimmed name, the same value the caller will read, so a name of spaces alone counts as
// blank.
void CategoryDialog::save()
{
    if (name().isEmpty()) {
        error_->show();
        return;
    }
    accept();
}
