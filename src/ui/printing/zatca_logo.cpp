/*
 * Chooses once, at construction, between the logo picture and the drawn mark, and puts the one
 * chosen in a layout without margins that fills the fixed square.
 */
#include "ui/printing/zatca_logo.h"

#include "ui/printing/fallback_mark.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

QString ZatcaLogo::picturePath() { return QStringLiteral(":/assets/images/zatca_logo.png"); }

ZatcaLogo::ZatcaLogo(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSide, kSide);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QPixmap pixmap(picturePath());
    if (!pixmap.isNull()) {
        auto* label = new QLabel(this);
        // The proportions are kept, so a 104 x 52 picture becomes 52 x 26 and is centred in the
        // square.
        label->setPixmap(pixmap.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        picture_ = true;
    } else {
        layout->addWidget(new FallbackMark(kSide, this));
    }
}
