#pragma once

#include "ui/pos_kit/pos_launcher_tile.h"

#include <QWidget>
#include <functional>

class PosText;

// One cell of the launcher's grid: its position as two digits, the title in
// large type and the subtitle under it. Hovering gives it a light background
// and a blue number; keyboard focus draws a blue frame; a click or Enter or
// Space while it has focus runs the tile's action.
class PosLauncherCell : public QWidget {
public:
    // position counts from 1.
    PosLauncherCell(int position, PosLauncherTile tile, QWidget* parent = nullptr);

    // "01", "02", ...
    static QString numberText(int position);

    const PosLauncherTile& tile() const { return tile_; }
    bool isHovered() const { return hovered_; }
    PosText* numberLabel() const { return number_; }
    PosText* titleLabel() const { return title_; }
    PosText* subtitleLabel() const { return subtitle_; }
    // Runs the tile's action (nothing without one).
    void activate();
    void setAction(std::function<void()> action) { tile_.action = std::move(action); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setHovered(bool hovered);

    PosLauncherTile tile_;
    PosText* number_;
    PosText* title_;
    PosText* subtitle_;
    bool hovered_ = false;
    bool pressed_ = false;
};
