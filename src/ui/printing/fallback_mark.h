#pragma once

#include <QWidget>

// The drawn mark of the tax authority (ZATCA), shown where its logo picture
// is missing: a green square with rounded corners holding a white seal with a
// check mark above the word "ZATCA", all in proportion to its side.
class FallbackMark : public QWidget {
    Q_OBJECT
public:
    explicit FallbackMark(int side, QWidget* parent = nullptr);

    int side() const { return side_; }

    // The proportions of the drawing, as fractions of the side.
    static constexpr double kCornerRadius = 0.22;
    static constexpr double kIconSize = 0.38;
    static constexpr double kGap = 0.04;
    static constexpr double kTextSize = 0.19;

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int side_;
};
