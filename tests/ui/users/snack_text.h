#pragma once

#include "ui/widgets/snack_bar.h"

#include <QString>

// The text of the snack bar shown over host's window; empty when none is.
inline QString snackText(QWidget* host)
{
    SnackBar* bar = SnackBar::current(host);
    return bar ? bar->text() : QString();
}
