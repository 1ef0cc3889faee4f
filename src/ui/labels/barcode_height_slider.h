#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// The barcode's height as a percentage of the label's: a slider from 20 to
// 60 in steps of 5 (no value between two steps), with the value and "%" in a
// small bordered box beside it and on the slider's tool tip. changed is
// sent only when the user moves it.
class BarcodeHeightSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStep = 5;

    explicit BarcodeHeightSlider(QWidget* parent = nullptr);

    // The nearest step to the percentage, within the range.
    void setPercent(double percent);
    int percent() const;

    QSlider* slider() const { return slider_; }
    QLabel* valueBox() const { return value_; }

Q_SIGNALS:
    void changed(int percent);

private:
    void show(int step);

    QSlider* slider_;
    QLabel* value_;
    bool setting_ = false;
};
