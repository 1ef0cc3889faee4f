#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

// Pieces the till's small dialogs share.
namespace TillDialogParts {

// A label that shows its text as plain text.
QLabel* plainLabel(const QString& text, QWidget* parent);
// The one "Cancel" button of a picker (objectName "cancelButton"), which rejects the dialog.
QDialogButtonBox* cancelOnly(QDialog* dialog);

}  // namespace TillDialogParts
