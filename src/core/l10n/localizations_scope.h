#pragma once

#include <QLocale>
#include <QObject>
#include <memory>

class AppLocalizations;

// Holds the text object of the active locale for everything below its host: the host's
// children, their children and so on. The root application puts one on the application
// object; AppLocalizations::of finds the nearest one.
//
// Setting another locale asks the delegate for a new text object, then tells the host's
// tree (a LanguageChange event, which widgets pass on to their children and the
// application to every window) and emits localizationsChanged, so screens read their
// texts again. A locale the delegate does not support leaves the scope without texts.
class LocalizationsScope : public QObject {
    Q_OBJECT

public:
    // Becomes a child of `host` (the application object when null).
    explicit LocalizationsScope(QObject* host, const QLocale& locale = QLocale(QLocale::English));

    // The scope nearest to `context`: on the context itself, then on its ancestors, then on
    // the application object; of two on one object, the newer. Null when there is none.
    static LocalizationsScope* nearest(const QObject* context);

    QLocale locale() const { return locale_; }

    // The current text object; null when the delegate does not support the locale.
    std::shared_ptr<const AppLocalizations> localizations() const { return localizations_; }

    // Makes a new text object when the locale differs from the current one.
    void setLocale(const QLocale& locale);

Q_SIGNALS:
    void localizationsChanged();

private:
    void load(const QLocale& locale);

    QLocale locale_;
    std::shared_ptr<const AppLocalizations> localizations_;
};
