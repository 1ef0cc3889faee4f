#pragma once

#include <QColor>
#include <QWidget>

// A small label: its text in capitals, in the edition tag style, on a fill.
class PosTag : public QWidget {
public:
    PosTag(const QString& text, const QColor& fill, const QColor& textColor, QWidget* parent = nullptr);

    // The text as shown (in capitals).
    QString shownText() const { return text_.toUpper(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor fill_;
    QColor textColor_;
};
