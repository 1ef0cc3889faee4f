#pragma once

#include <vector>

// Amounts whose sum, added as reals, is not what they add up to in units of
// the currency (0.7 + 0.2 + 0.1 is 0.9999999999999999 as a real; 10.004 and
// 0.003 are 10.00 at two decimals, 10.007 at three), with the sum that each
// read once at the scale gives, exactly. For the tables of the places that
// add amounts.
struct MoneySum {
    int decimals;
    std::vector<double> amounts;
    double sum;
};

inline const std::vector<MoneySum>& moneySums()
{
    static const std::vector<MoneySum> sums{
        {2, {0.7, 0.2, 0.1}, 1.0},
        {2, {10.004, 0.003}, 10.0},
        {3, {0.7, 0.2, 0.1}, 1.0},
        {3, {10.004, 0.003}, 10.007},
    };
    return sums;
}
