#pragma once

#include <QString>

class QObject;

// How the built-in attributes and their values are shown in the language of
// the texts above `context`; any other name or value is shown as stored.
// Only what is shown changes: picks, variant names and stored attribute
// values keep the stored texts.
namespace AttributeTexts {

QString localizedName(const QObject* context, const QString& name);
QString localizedValue(const QObject* context, const QString& value);

}  // namespace AttributeTexts
