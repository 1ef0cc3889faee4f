#pragma once

#include "ui/pos_kit/pos_enums.h"

#include <QAbstractButton>
#include <QColor>
#include <functional>
#include <optional>

// The kit's button in three variants. It paints itself in the kit's colours
// whatever the application's style sheet says. Without a press action it is
// off: drawn at 45 % opacity, with no pointer, hover or press. Pressing and
// dragging off it cancels the press.
class PosButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Arrow {
        QColor color;
        int size = 18;
    };
    struct Fill {
        std::optional<QColor> fill;
        QColor label;
        std::optional<QColor> border;
    };

    PosButton(const QString& label, std::function<void()> onPressed,
              PosButtonVariant variant = PosButtonVariant::primary, bool expand = false,
              std::optional<int> minHeight = std::nullopt, int fontSize = 14,
              std::optional<Arrow> trailingArrow = std::nullopt, QWidget* parent = nullptr);

    // Gives the button its action (or takes it away): it reacts at once.
    void setOnPressed(std::function<void()> onPressed);
    // Shows the trailing arrow, or none.
    void setTrailingArrow(std::optional<Arrow> arrow);
    bool hasTrailingArrow() const { return arrow_.has_value(); }
    PosButtonVariant variant() const { return variant_; }
    void setVariant(PosButtonVariant variant);
    bool isHovered() const { return hovered_; }
    // What the button paints now: its fill, label and border colours.
    Fill currentFill() const;
    // The colours of a variant at rest, hovered or pressed (pressed wins).
    static Fill fillOf(PosButtonVariant variant, bool hovered, bool pressed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void react();

    std::function<void()> onPressed_;
    PosButtonVariant variant_;
    bool expand_;
    int minHeight_;
    int fontSize_;
    std::optional<Arrow> arrow_;
    bool hovered_ = false;
};
