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

// "<english>: <error>" when the texts are not there, else the text `read`
// makes of the error ("Error saving UOM: {error}").
template <typename Read>
QString catalogFailure(const QObject* context, Read read, const char* english, const QString& error)
{
    return AppLocalizations::textOr(
        context, [&](const AppLocalizations& t) { return (t.*read)(error); },
        QString::fromUtf8(english) + QStringLiteral(": ") + error);
}
