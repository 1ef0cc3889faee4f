/*
 * Keeps a colour and a size in a widget hidden explicitly, so showing its parent does not reveal
 * it.
 */
#include "ui/cloud/sync_warning_indicator.h"

SyncWarningIndicator::SyncWarningIndicator(const QColor& color, int size, QWidget* parent)
    : QWidget(parent),
      color_(color),
      size_(size)
{
    setObjectName(QStringLiteral("syncWarningIndicator"));
    setVisible(false);
}
