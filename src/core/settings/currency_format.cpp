/*
 * Writes amounts as text in two ways: plain with the configured symbol, and grouped for documents.
 * Symbol, position and decimals are copies of the settings, guarded by one mutex; load() fills
 * them, and a listener calls it again when the currency settings change. The static methods look
 * up the installed format on each call and fall back to two decimals. Construction also makes the
 * installed format the source of the branch's money scale.
 */
#include "core/settings/currency_format.h"

#include "core/common/log.h"
#include "core/common/pos_error.h"
#include "core/common/shared_instance.h"
#include "core/settings/settings_service.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kMaxDecimals = 20;
constexpr double kExponentFrom = 1e21;

// Rounds first and takes the sign from the rounded value, so -0.004 at two decimals gives "0.00"
// without a minus. Formatting the absolute value keeps the locale from adding a sign of its own.
QString groupedNumber(double amount, MoneyScale scale)
{
    const double rounded = Money::round(amount, scale);
    const QString digits =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(rounded), 'f', scale.decimals);
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

QString formatNumber(double amount, qint64 decimals)
{
    if (std::isnan(amount)) return QStringLiteral("NaN");
    // Infinity has to be caught before the exponent test, which it would pass too.
    if (std::isinf(amount)) return amount < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (std::fabs(amount) >= kExponentFrom) return QString::number(amount, 'g', QLocale::FloatingPointShortest);
    if (amount == 0) amount = 0.0;  // no sign on negative zero
    // Qt writes the exact binary value rounded half away from zero; the C
    // library's printf rounds halves to even.
    return QString::number(amount, 'f', int(std::clamp<qint64>(decimals, 0, kMaxDecimals)));
}

}  // namespace

// Settings are not read here, so the defaults hold until load() runs. The settings object must
// outlive this one, as the destructor still calls it.
CurrencyFormat::CurrencyFormat(const SettingsService& settings) : settings_(settings)
{
    // The lambda captures nothing and finds the installed format at each call, so it stays valid
    // after this object is gone.
    MoneyScale::setBranchSource([] {
        const CurrencyFormat* installed = SharedInstance<CurrencyFormat>::find();
        return installed ? installed->scale() : MoneyScale::two();
    });
    listener_ = settings_.listenToCurrency([this] {
        // Caught here so that a failed read does not travel into the settings code that called the
        // listener.
        try {
            load();
        } catch (const std::exception& e) {
            Log::warn(QStringLiteral("The currency format was not read again: ") + PosError::messageOf(e));
        }
    });
}

// The listener captured this, so it must be withdrawn before the object goes.
CurrencyFormat::~CurrencyFormat() { settings_.forgetCurrencyListener(listener_); }

CurrencyFormat& CurrencyFormat::instance() { return SharedInstance<CurrencyFormat>::get(); }

// Each setting is read before its setter takes the lock, so a slow read does not hold up a thread
// that is formatting.
void CurrencyFormat::load()
{
    setSymbol(settings_.getCurrencySymbol());
    setPosition(settings_.getCurrencyPosition());
    setDecimals(settings_.getCurrencyDecimals());
}

void CurrencyFormat::refresh() noexcept
{
    try {
        load();
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("Error loading currency format: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Log::warn(QStringLiteral("Error loading currency format"));
    }
}

QString CurrencyFormat::number(double amount) const { return formatNumber(amount, decimals()); }

QString CurrencyFormat::amountText(double amount)
{
    const CurrencyFormat* installed = SharedInstance<CurrencyFormat>::find();
    return installed ? installed->number(amount) : formatNumber(amount, 2);
}

QString CurrencyFormat::grouped(double amount) const { return groupedNumber(amount, scale()); }

QString CurrencyFormat::groupedText(double amount) { return groupedNumber(amount, MoneyScale::branch()); }

QString CurrencyFormat::format(double amount) const
{
    QString symbol;
    QString position;
    qint64 decimals = 2;
    {
        // One lock for all three values keeps them from the same moment; calling the getters in
        // turn could mix old and new ones. The text is built after the lock is released.
        QMutexLocker lock(&mutex_);
        symbol = symbol_;
        position = position_;
        decimals = decimals_;
    }
    const QString number = formatNumber(amount, decimals);
    if (symbol.isEmpty()) return number;
    // Just the exact text "after" puts the symbol behind, as in "5.00 kr"; any other position puts
    // it in front.
    if (position == QLatin1String("after")) return number + QLatin1Char(' ') + symbol;
    return symbol + QLatin1Char(' ') + number;
}

QString CurrencyFormat::symbol() const
{
    QMutexLocker lock(&mutex_);
    return symbol_;
}

QString CurrencyFormat::position() const
{
    QMutexLocker lock(&mutex_);
    return position_;
}

qint64 CurrencyFormat::decimals() const
{
    QMutexLocker lock(&mutex_);
    return decimals_;
}

// Narrower than number(): with 5 decimals set, number() writes five digits while grouped() works
// with three.
MoneyScale CurrencyFormat::scale() const { return MoneyScale::of(decimals()); }

void CurrencyFormat::setSymbol(const QString& symbol)
{
    QMutexLocker lock(&mutex_);
    symbol_ = symbol;
}

void CurrencyFormat::setPosition(const QString& position)
{
    QMutexLocker lock(&mutex_);
    position_ = position;
}

// Stored as given; the limits are applied where the value is used, in formatNumber() and scale().
void CurrencyFormat::setDecimals(qint64 decimals)
{
    QMutexLocker lock(&mutex_);
    decimals_ = decimals;
}
