/*
 * Reads a product code and a quantity out of a scale's barcode by fixed positions. read checks the
 * form and cuts out the fields; parse calls it and then searches the products for the code. With
 * the default settings 2000042012345 gives product code 00042 and, from the digits 01234, a
 * quantity of 1.234.
 */
#include "core/catalog/scale_barcode_parser.h"

#include "core/common/log.h"
#include "core/settings/settings_service.h"

namespace {

// A boolean true or a number equal to 1 counts; other numbers and a text such as "1" do not.
bool isScaleProduct(const Json& product)
{
    const auto it = product.find("is_scale_product");
    if (it == product.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number_integer()) return it->get<long long>() == 1;
    if (it->is_number_float()) return it->get<double>() == 1.0;
    return false;
}

QString scaleCodeOf(const Json& product)
{
    const auto it = product.find("scale_code");
    // The empty text given here matches nothing, as read cuts a product code of at least one
    // character.
    if (it == product.end() || it->is_null()) return {};
    return JsonText::toText(*it);
}

// The whole number the digits spell; none when one is not a digit.
std::optional<qint64> digitsValue(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        // Only 0 to 9 pass, not the digits of other scripts that QChar::isDigit would accept.
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

ScaleBarcodeParser::Settings ScaleBarcodeParser::Settings::from(const SettingsService& settings)
{
    // The values are copied, so a parser built from them does not see later changes to the
    // settings.
    Settings s;
    s.enabled = settings.getEnableBarcodeScale();
    s.prefixes = settings.getScaleBarcodePrefixes();
    s.productCodeDigits = static_cast<int>(settings.getScaleProductCodeDigits());
    s.weightDigits = static_cast<int>(settings.getScaleWeightDigits());
    s.weightDivisor = static_cast<int>(settings.getScaleWeightDivisor());
    return s;
}

ScaleBarcodeParser::ScaleBarcodeParser(Settings settings) : settings_(std::move(settings)) {}

std::optional<ScaleBarcodeParser::Reading> ScaleBarcodeParser::read(const QString& code) const
{
    if (!settings_.enabled || code.size() != kCodeLength) return std::nullopt;
    // Every text starts with the empty one, so an empty prefix would let any 13 characters
    // through.
    const auto prefix = std::find_if(settings_.prefixes.begin(), settings_.prefixes.end(),
                                     [&](const QString& p) { return !p.isEmpty() && code.startsWith(p); });
    if (prefix == settings_.prefixes.end()) return std::nullopt;

    // The product code starts at the third character whatever the prefix's
    // length; the fields must fit before the last character.
    constexpr int kCodeStart = 2;
    const int codeDigits = settings_.productCodeDigits;
    const int weightDigits = settings_.weightDigits;
    if (codeDigits < 1 || weightDigits < 1 || kCodeStart + codeDigits + weightDigits > kCodeLength) {
        return std::nullopt;
    }
    // Keeps out a division by zero and negative quantities.
    if (settings_.weightDivisor < 1) {
        Log::warn(QStringLiteral("Error parsing scale barcode: the weight divisor is %1").arg(settings_.weightDivisor));
        return std::nullopt;
    }
    const auto weight = digitsValue(code.mid(kCodeStart + codeDigits, weightDigits));
    if (!weight) {
        Log::warn(QStringLiteral("Error parsing scale barcode: the weight of ") + code +
                  QStringLiteral(" is not a number"));
        return std::nullopt;
    }
    Reading reading;
    reading.productCode = code.mid(kCodeStart, codeDigits);
    // The cast comes before the division: in whole numbers 1234 / 1000 would be 1.
    reading.quantity = static_cast<double>(*weight) / settings_.weightDivisor;
    reading.zeroWeight = *weight == 0;
    return reading;
}

std::optional<ScaleBarcodeParser::Match> ScaleBarcodeParser::parse(const QString& code,
                                                                   const std::vector<Json>& products) const
{
    const auto reading = read(code);
    if (!reading) return std::nullopt;
    for (std::size_t i = 0; i < products.size(); ++i) {
        const Json& product = products[i];
        // The first product with the code wins. A weight of 0 still gives a match, so the caller
        // can tell a refused code from an unknown one.
        if (!product.is_object() || !isScaleProduct(product) || scaleCodeOf(product) != reading->productCode) continue;
        return Match{i, reading->quantity, reading->zeroWeight};
    }
    return std::nullopt;
}
