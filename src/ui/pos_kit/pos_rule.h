#pragma once

#include <QMargins>
#include <QWidget>

// A full-width line in the rule colour, of a fixed thickness, inside an
// outer margin: the base of the section and row rules.
class PosRule : public QWidget {
public:
    int thickness() const { return thickness_; }
    QSize sizeHint() const override;

protected:
    PosRule(int thickness, QMargins margin, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    int thickness_;
    QMargins margin_;
};
