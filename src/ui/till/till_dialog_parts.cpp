/*
 * Builds two small widgets for the till's dialogs, each owned by the parent it is given.
 */
#include "ui/till/till_dialog_parts.h"

#include "core/l10n/app_localizations.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace TillDialogParts {

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // By default QLabel detects rich text, so a name like "<b>Tea</b>" would lose its tags and
    // turn bold.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QDialogButtonBox* cancelOnly(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    auto* cancel = buttons->addButton(AppLocalizations::in(dialog).cancel(), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace TillDialogParts
