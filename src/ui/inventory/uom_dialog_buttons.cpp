/*
 * Creates both buttons as children of the dialog and leaves confirm unconnected, so that the
 * dialog can check its fields before it accepts.
 */
#include "ui/inventory/uom_dialog_buttons.h"

#include "core/l10n/app_localizations.h"

#include <QDialog>
#include <QPushButton>

UomDialogButtons UomDialogButtons::make(QDialog* dialog, bool editing)
{
    using L = AppLocalizations;
    // Holds plain pointers only; the dialog owns both buttons.
    UomDialogButtons buttons;
    buttons.cancel = new QPushButton(L::in(dialog).cancel(), dialog);
    buttons.cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons.cancel->setFlat(true);
    buttons.confirm = new QPushButton(editing ? L::in(dialog).update() : L::in(dialog).buttonAdd(), dialog);
    buttons.confirm->setObjectName(QStringLiteral("confirmButton"));
    buttons.confirm->setAutoDefault(false);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
