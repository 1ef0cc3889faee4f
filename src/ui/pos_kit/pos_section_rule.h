#pragma once

#include "ui/pos_kit/pos_rule.h"

// A divider between sections: 2 units high.
class PosSectionRule : public PosRule {
public:
    explicit PosSectionRule(QMargins margin = {}, QWidget* parent = nullptr) : PosRule(2, margin, parent) {}
};
