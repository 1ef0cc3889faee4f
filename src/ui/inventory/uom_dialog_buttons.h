#pragma once

class QDialog;
class QPushButton;

// The two buttons at the foot of a unit or unit category dialog: Cancel,
// which rejects the dialog, and Add (Update when editing), which the dialog
// connects to its own check.
struct UomDialogButtons {
    QPushButton* cancel = nullptr;
    QPushButton* confirm = nullptr;

    static UomDialogButtons make(QDialog* dialog, bool editing);
};
