/*
 * Builds a modal list of units and turns a click on one into its id. Each row carries the id as
 * item data; the click handler stores it in choice_ and accepts the dialog, and choose() reads it
 * back once exec() has returned.
 */
#include "ui/till/line_uom_dialog.h"

#include "core/l10n/app_localizations.h"
#include "core/till/till_entry.h"
#include "ui/till/till_dialog_parts.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/plain_label.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

LineUomDialog::LineUomDialog(const std::vector<Json>& units, std::optional<long long> currentUomId, QWidget* parent)
    : QDialog(parent),
      list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("lineUomDialog"));
    setModal(true);
    const QString titleText = AppLocalizations::in(this).tillSelectUnitOfMeasure();
    setWindowTitle(titleText);
    QLabel* title = PlainLabel::heading(titleText, this);

    const QColor accent(0x1976D2);
    const QColor muted = palette().color(QPalette::PlaceholderText);
    list_->setObjectName(QStringLiteral("lineUomList"));
    list_->setFixedWidth(300);
    for (const Json& unit : units) {
        const auto id = TillEntry::idOf(unit, "id");
        // The first test matters when the line has no unit: two empty optionals compare equal, so
        // a unit without an id would otherwise be marked as the current one.
        const bool current = id && id == currentUomId;
        auto* item =
            new QListWidgetItem(TillEntry::textOf(unit, "name").value_or(AppLocalizations::in(this).unknown()), list_);
        // A unit without an id gets an invalid variant; it is still listed, but the click handler
        // ignores it and the dialog stays open.
        item->setData(Qt::UserRole, id ? QVariant(*id) : QVariant());
        item->setIcon(current ? MaterialIcons::icon(QStringLiteral("check_circle"), 20, accent)
                              : MaterialIcons::icon(QStringLiteral("radio_button_unchecked"), 20, muted));
        if (current) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setBackground(QColor(0xE3F2FD));
            item->setForeground(accent);
        }
    }
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant id = item->data(Qt::UserRole);
        if (!id.isValid()) return;
        // Stored before accept(), which ends the exec() in choose().
        choice_ = id.toLongLong();
        accept();
    });

    auto* buttons = TillDialogParts::cancelOnly(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->addWidget(title);
    column->addWidget(list_);
    column->addWidget(buttons);
    LeadingAlignment::apply(this);
}

std::optional<long long> LineUomDialog::choose(QWidget* parent, const std::vector<Json>& units,
                                               std::optional<long long> currentUomId)
{
    // The dialog lives on the stack for the length of the call. Clicking the unit already set
    // returns its id like any other, so a result does not by itself mean a change.
    LineUomDialog dialog(units, currentUomId, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}
