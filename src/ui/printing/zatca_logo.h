#pragma once

#include <QString>
#include <QWidget>

// The tax authority's logo at 52 x 52: the picture of the resource
// ":/assets/images/zatca_logo.png" when the program carries it, else the
// drawn mark.
class ZatcaLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 52;

    explicit ZatcaLogo(QWidget* parent = nullptr);

    // Whether the picture was found (else the drawn mark is shown).
    bool showsPicture() const { return picture_; }

    // The resource the picture is read from.
    static QString picturePath();

private:
    bool picture_ = false;
};
