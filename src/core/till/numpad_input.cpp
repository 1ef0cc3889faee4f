#include "core/till/numpad_input.h"

#include <QRegularExpression>

void NumpadInput::numberPressed(const QString& key)
{
    if (key == QLatin1String(".")) {
        if (!pending_.contains(QLatin1Char('.'))) pending_ += key;
        return;
    }
    if (key.size() == 1 && key.at(0).isDigit() && key.at(0).unicode() < 128) pending_ += key;
}

void NumpadInput::toggleSign()
{
    if (pending_.isEmpty()) return;
    if (pending_.startsWith(QLatin1Char('-')))
        pending_.remove(0, 1);
    else
        pending_.prepend(QLatin1Char('-'));
}

void NumpadInput::deleteLastDigit()
{
    if (!pending_.isEmpty()) pending_.chop(1);
}

void NumpadInput::switchDiscountType()
{
    discountType_ =
        discountType_ == QLatin1String(kPercent) ? QString::fromLatin1(kAmount) : QString::fromLatin1(kPercent);
}

void NumpadInput::discountKey()
{
    if (mode_ == QLatin1String(kDiscount))
        switchDiscountType();
    else
        mode_ = QString::fromLatin1(kDiscount);
}

std::optional<double> NumpadInput::parse(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}
