#pragma once

#include "core/common/pos_error.h"

#include <QString>

// The hidapi library could not be loaded.
class HidApiUnavailable : public PosError {
public:
    using PosError::PosError;

    QString toText() const { return QStringLiteral("HidApiUnavailable: ") + message(); }
};
