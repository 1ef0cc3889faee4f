#pragma once

#include "core/l10n/app_localizations.h"

#include <QObject>
#include <QString>

// The text `read` takes from the texts above `context`, English when the
// texts are not there.
template <typename Read>
QString catalogText(const QObject* context, Read&& read, const char* english)
{
    return AppLocalizations::textOr(context, std::forward<Read>(read), QString::fromUtf8(english));
}
