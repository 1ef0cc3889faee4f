#pragma once

#include "ui/pos_kit/pos_text_style.h"

#include <QWidget>
#include <functional>

class PosType;

// One line of text in a style of the kit's type scale, painted by itself
// (the application's style sheet does not reach it) and cut with an
// ellipsis when it does not fit. The style is taken afresh from the
// widget's text direction.
class PosText : public QWidget {
public:
    using StyleOf = std::function<PosTextStyle(const PosType&)>;

    PosText(const QString& text, StyleOf style, QWidget* parent = nullptr);

    // The start of a line in the widget's direction, as an absolute side.
    static Qt::Alignment startOf(const QWidget& widget);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setOpacity(qreal opacity);
    // The text as painted at the current width.
    QString shownText() const;
    PosTextStyle style() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    StyleOf style_;
    qreal opacity_ = 1.0;
};
