#pragma once

#include <QString>

// The currency settings that money texts are written with, one instance for the whole
// process, made with the defaults (no symbol, "before", 2 decimals) on first use.
// Used on the user-interface thread only.
class CurrencyFormat {
public:
    static CurrencyFormat& instance();

    // The currency symbol; empty until the configured currency has been loaded.
    QString symbol() const { return _symbol; }
    void setSymbol(const QString& symbol) { _symbol = symbol; }

    // "before" or "after" the amount.
    QString position() const { return _position; }
    void setPosition(const QString& position) { _position = position; }

    int decimals() const { return _decimals; }
    void setDecimals(int decimals) { _decimals = decimals; }

private:
    CurrencyFormat() = default;

    QString _symbol;
    QString _position = QStringLiteral("before");
    int _decimals = 2;
};
