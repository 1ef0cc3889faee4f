#pragma once

#include <QString>

class CurrencyFormat;
class QWidget;

// An amount of the recipe screens as the till's money format writes it,
// left to right inside Arabic text.
QString recipeMoney(const CurrencyFormat& format, double amount, const QWidget* where);
