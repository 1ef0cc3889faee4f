#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The card number linked to a ring, as its bytes (every producer makes 4).
class CardNumber {
public:
    CardNumber() = default;
    // Each value keeps its low 8 bits.
    explicit CardNumber(const std::vector<int>& values);
    CardNumber(std::initializer_list<int> values) : CardNumber(std::vector<int>(values)) {}

    // The 4 bytes of n, big-endian.
    static CardNumber fromInt(std::uint32_t n);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::uint32_t toInt() const;
    // Two upper-case hexadecimal digits per byte: card 300 is "0000012C".
    QString hex() const;
    QString toText() const { return QStringLiteral("CardNumber(0x%1)").arg(hex()); }

    // Equal when bytes 0 to 3 are.
    bool operator==(const CardNumber& other) const;

private:
    std::uint8_t byteAt(std::size_t i) const { return i < bytes_.size() ? bytes_[i] : 0; }

    std::vector<std::uint8_t> bytes_;
};
