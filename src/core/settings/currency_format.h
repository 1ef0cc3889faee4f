#pragma once

#include "core/common/money.h"

#include <QMutex>
#include <QString>

class SettingsService;

// Turns an amount into the text screens show: the configured number of
// decimals and the currency symbol before or after it. The settings are held in
// memory so that formatting never waits; load() refreshes them, and a format
// loads again by itself whenever the country or the server's currency is
// written through its settings (start-up loads the program's once). The
// interface texts name the currency by symbol() when it is not empty.
//
// The installed format (see SharedInstance) is the one MoneyScale::branch()
// reads: amounts are rounded to the decimals it shows.
//
// Threads: every operation may be called from any thread.
class CurrencyFormat {
public:
    // A format with the defaults (no symbol, "before", 2 decimals) until the
    // first load from settings.
    explicit CurrencyFormat(const SettingsService& settings);
    ~CurrencyFormat();

    CurrencyFormat(const CurrencyFormat&) = delete;
    CurrencyFormat& operator=(const CurrencyFormat&) = delete;

    // The graph's (see SharedInstance), for the registrations of the areas.
    static CurrencyFormat& instance();

    // Reads symbol, position and decimals from the settings, storing each as
    // soon as it is read. Failures reach the caller; the values already read
    // keep their new values.
    void load();
    // load() for a screen that shows amounts: a failure is logged ("Error
    // loading currency format: ...") and leaves the values there were.
    // Never throws.
    void refresh() noexcept;

    // The amount with exactly decimals() digits after the point (none when 0),
    // rounded to the nearest such decimal of its exact binary value, halves away
    // from zero; a minus sign on any negative value, even one that rounds to zero;
    // no grouping. Decimals outside 0..20 count as the nearer bound. 1e21 or more
    // in size is written as 1e+21; NaN, Infinity and -Infinity as such. The symbol
    // and a blank follow when the position is "after", else precede; no symbol
    // gives the number alone.
    QString format(double amount) const;
    // The amount alone as format() writes it: decimals() digits, no symbol.
    QString number(double amount) const;
    // number() of the installed format (see SharedInstance), for texts
    // written where no format is at hand; two decimals while none is
    // installed.
    static QString amountText(double amount);
    // The amount as documents print it: rounded once to scale() as Money
    // rounds (1.005 gives 1.01), its decimals, grouped in thousands with
    // commas, no symbol, a minus sign unless it rounds to zero: "1,234.50",
    // "-5.00".
    QString grouped(double amount) const;
    // grouped() at MoneyScale::branch(): the installed format's scale, two
    // decimals while none is installed.
    static QString groupedText(double amount);

    QString symbol() const;
    QString position() const;
    qint64 decimals() const;
    // The scale of the amounts it shows: decimals() within 0..3.
    MoneyScale scale() const;

    // Each value set directly, for callers that already hold it (and tests).
    void setSymbol(const QString& symbol);
    void setPosition(const QString& position);
    void setDecimals(qint64 decimals);

private:
    const SettingsService& settings_;
    int listener_ = 0;
    mutable QMutex mutex_;
    QString symbol_;
    QString position_ = QStringLiteral("before");
    qint64 decimals_ = 2;
};
