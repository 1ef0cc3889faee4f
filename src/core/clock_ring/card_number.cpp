/*
 * Packs card numbers into bytes and unpacks them again. toInt and equality read a missing byte as
 * 0, while hex prints just the bytes held.
 */
#include "core/clock_ring/card_number.h"

CardNumber::CardNumber(const std::vector<int>& values)
{
    bytes_.reserve(values.size());
    for (const int v : values) bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

CardNumber CardNumber::fromInt(std::uint32_t n)
{
    // 300 gives 0, 0, 1 and 44.
    return CardNumber({static_cast<int>((n >> 24) & 0xFF), static_cast<int>((n >> 16) & 0xFF),
                       static_cast<int>((n >> 8) & 0xFF), static_cast<int>(n & 0xFF)});
}

std::uint32_t CardNumber::toInt() const
{
    // Widened before the shift, since a byte of 0x80 or more shifted by 24 would overflow int.
    return (std::uint32_t(byteAt(0)) << 24) | (std::uint32_t(byteAt(1)) << 16) | (std::uint32_t(byteAt(2)) << 8) |
           std::uint32_t(byteAt(3));
}

QString CardNumber::hex() const
{
    QString text;
    for (const std::uint8_t b : bytes_) text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

bool CardNumber::operator==(const CardNumber& other) const
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (byteAt(i) != other.byteAt(i)) return false;
    }
    return true;
}
