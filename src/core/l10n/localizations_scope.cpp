/*
 * Keeps one text object per scope and finds scopes by walking the QObject tree. A scope is an
 * ordinary child of its host, so it disappears with the host and the search then reaches the next
 * one up.
 */
#include "core/l10n/localizations_scope.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The newest scope on the object: one put over the program's own (a test's, a
// window's) answers until it goes.
LocalizationsScope* scopeOn(const QObject* object)
{
    const QObjectList& children = object->children();
    // QObject appends new children, so walking backwards meets the newest scope first.
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (auto* scope = qobject_cast<LocalizationsScope*>(*child)) return scope;
    }
    return nullptr;
}

}  // namespace

// Loads directly instead of through setLocale, so creating a scope sends no event and no signal.
LocalizationsScope::LocalizationsScope(QObject* host, const QLocale& locale)
    : QObject(host ? host : QCoreApplication::instance())
{
    load(locale);
}

LocalizationsScope* LocalizationsScope::nearest(const QObject* context)
{
    for (const QObject* object = context; object; object = object->parent()) {
        if (LocalizationsScope* scope = scopeOn(object)) return scope;
    }
    // Reached for a null context and for parent chains without a scope, such as that of a
    // top-level window.
    const QObject* application = QCoreApplication::instance();
    return application ? scopeOn(application) : nullptr;
}

void LocalizationsScope::setLocale(const QLocale& locale)
{
    if (locale == locale_) return;
    // The new texts must be in place before anyone is told, because handlers read them at once.
    load(locale);
    if (QObject* host = parent()) {
        QEvent changed(QEvent::LanguageChange);
        // sendEvent delivers before it returns, so the event can live on the stack.
        QCoreApplication::sendEvent(host, &changed);
    }
    Q_EMIT localizationsChanged();
}

void LocalizationsScope::load(const QLocale& locale)
{
    const AppLocalizationsDelegate& delegate = AppLocalizationsDelegate::instance();
    locale_ = locale;
    // An unsupported locale is still remembered, but the texts become null and
    // AppLocalizations::in answers in English.
    localizations_ = delegate.isSupported(locale) ? delegate.load(locale) : nullptr;
}
