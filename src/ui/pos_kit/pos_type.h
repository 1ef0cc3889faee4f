#pragma once

#include "ui/pos_kit/pos_text_style.h"

#include <QColor>
#include <optional>

class QWidget;

// The kit's type scale: Cairo for right-to-left text, Archivo otherwise
// (a missing family falls back to the platform's default font).
class PosType {
public:
    explicit PosType(bool rightToLeft) : rtl_(rightToLeft) {}

    // The scale for the widget's text direction.
    static PosType of(const QWidget* context);

    bool rightToLeft() const { return rtl_; }
    QString family() const;

    // Weight 800; tracking -0.015 em, none right to left.
    PosTextStyle heading(qreal size, std::optional<QColor> color = std::nullopt) const;
    PosTextStyle h6() const;
    PosTextStyle editionTag() const;
    PosTextStyle body11() const;
    PosTextStyle body12() const;
    PosTextStyle body13() const;
    PosTextStyle body14() const;

private:
    PosTextStyle style(qreal size, int weight, std::optional<QColor> color, std::optional<qreal> height,
                       qreal trackingEm) const;

    bool rtl_;
};
