#pragma once

#include "ui/shell/menu_item.h"

#include <QAbstractButton>

class QVariantAnimation;

// One tile of the launcher: the application's icon in its colour on a
// rounded square, its label, and for the inventory and accounting
// applications a thin progress bar. It grows a little under the pointer.
class AppIcon : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 105;
    // Room around the card for its growth and its shadow.
    static constexpr int kMargin = 14;

    AppIcon(MenuItem entry, bool dark, QWidget* parent = nullptr);

    const MenuItem& entry() const { return entry_; }
    bool showsProgress() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    QColor accent() const;

    MenuItem entry_;
    bool dark_;
    bool hovered_ = false;
    // 1 at rest, 1.05 under the pointer (animated between the two).
    qreal scale_ = 1.0;
    QVariantAnimation* grow_;
};
