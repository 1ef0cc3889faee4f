/*
 * Keeps a percentage as a count of kStep units on a slider: each valueChanged rewrites the box and
 * the tool tip, then reports the percentage unless setPercent made the move.
 */
#include "ui/labels/barcode_height_slider.h"

#include "ui/widgets/bidi_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

BarcodeHeightSlider::BarcodeHeightSlider(QWidget* parent)
    : QWidget(parent),
      slider_(new QSlider(Qt::Horizontal, this)),
      value_(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    slider_->setObjectName(QStringLiteral("barcodeHeight"));
    // Positions 4 to 12 stand for 20 to 60 %.
    slider_->setRange(20 / kStep, 60 / kStep);
    slider_->setPageStep(1);
    value_->setObjectName(QStringLiteral("barcodeHeightValue"));
    value_->setMinimumWidth(52);
    value_->setAlignment(Qt::AlignCenter);
    value_->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid palette(mid); border-radius: 4px; padding: 3px 6px; }"));
    row->addWidget(slider_, 1);
    row->addWidget(value_);
    connect(slider_, &QSlider::valueChanged, this, [this](int step) {
        show(step);
        if (!setting_) Q_EMIT changed(step * kStep);
    });
    // The range was set before the connection, so the first text is written here.
    show(slider_->value());
}

void BarcodeHeightSlider::setPercent(double percent)
{
    // setting_ mutes changed while setValue runs. 53 becomes 10.6, rounds to 11 and shows 55 %; 70
    // stops at position 12.
    setting_ = true;
    slider_->setValue(qRound(percent / kStep));
    show(slider_->value());
    setting_ = false;
}

int BarcodeHeightSlider::percent() const { return slider_->value() * kStep; }

void BarcodeHeightSlider::show(int step)
{
    const QString text = QString::number(step * kStep) + QLatin1Char('%');
    value_->setText(BidiText::leftToRight(text));
    slider_->setToolTip(text);
}
