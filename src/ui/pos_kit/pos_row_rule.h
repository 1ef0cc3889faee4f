#pragma once

#include "ui/pos_kit/pos_rule.h"

// A divider between rows: 1 unit high.
class PosRowRule : public PosRule {
public:
    explicit PosRowRule(QWidget* parent = nullptr) : PosRule(1, {}, parent) {}
};
