/*
 * Translates known stored names and values for display through two fixed tables. Each table maps a
 * stored text to a getter of AppLocalizations, and lookUp() calls that getter on the localizations
 * found for the context. Texts without an entry come back unchanged.
 */
#include "ui/catalog/attribute_texts.h"

#include "core/l10n/app_localizations.h"

#include <QHash>

namespace AttributeTexts {

namespace {

using Getter = QString (AppLocalizations::*)() const;

// The key must match exactly: "Large" is translated, "large" is returned as stored.
QString lookUp(const QObject* context, const QString& stored, const QHash<QString, Getter>& table)
{
    const auto getter = table.constFind(stored);
    if (getter == table.constEnd()) return stored;
    // The table holds a member function pointer, so it is called on the instance that belongs to
    // this context.
    return (AppLocalizations::in(context).*(*getter))();
}

}  // namespace

QString localizedName(const QObject* context, const QString& name)
{
    using L = AppLocalizations;
    // Built once, on the first call. It can outlive a language change because it holds getters,
    // not translated texts.
    static const QHash<QString, Getter> names{
        {QStringLiteral("Size"), &L::productFormSize},
        {QStringLiteral("Color"), &L::productFormColor},
        {QStringLiteral("Material"), &L::productFormMaterial},
        {QStringLiteral("Style"), &L::productFormStyle},
    };
    return lookUp(context, name, names);
}

QString localizedValue(const QObject* context, const QString& value)
{
    using L = AppLocalizations;
    // Kept apart from the names, so a value that reads "Size" is not translated as an attribute
    // name would be.
    static const QHash<QString, Getter> values{
        {QStringLiteral("Extra Large"), &L::productFormExtraLarge},
        {QStringLiteral("Large"), &L::productFormLarge},
        {QStringLiteral("Medium"), &L::productFormMedium},
        {QStringLiteral("Small"), &L::productFormSmall},
        {QStringLiteral("Yellow"), &L::productFormYellow},
        {QStringLiteral("White"), &L::productFormWhite},
        {QStringLiteral("Black"), &L::productFormBlack},
        {QStringLiteral("Green"), &L::productFormGreen},
        {QStringLiteral("Blue"), &L::productFormBlue},
        {QStringLiteral("Red"), &L::productFormRed},
        {QStringLiteral("Leather"), &L::productFormLeather},
        {QStringLiteral("Silk"), &L::productFormSilk},
        {QStringLiteral("Wool"), &L::productFormWool},
        {QStringLiteral("Polyester"), &L::productFormPolyester},
        {QStringLiteral("Cotton"), &L::productFormCotton},
        {QStringLiteral("Sport"), &L::productFormSport},
        {QStringLiteral("Vintage"), &L::productFormVintage},
        {QStringLiteral("Modern"), &L::productFormModern},
        {QStringLiteral("Classic"), &L::productFormClassic},
    };
    return lookUp(context, value, values);
}

}  // namespace AttributeTexts
