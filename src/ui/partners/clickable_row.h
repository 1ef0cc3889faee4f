#pragma once

#include <QFrame>

// A row of a list that reacts to a tap anywhere on it (its labels included)
// and to Enter or Space while it has the focus.
class ClickableRow : public QFrame {
    Q_OBJECT
public:
    explicit ClickableRow(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool pressed_ = false;
};
