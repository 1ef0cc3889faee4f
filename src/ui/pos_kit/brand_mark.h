#pragma once

#include <QPixmap>
#include <QWidget>

// The brand's picture, 15 by 19 units on the system strip or another size;
// an empty space of that size when the picture cannot be loaded.
class BrandMark : public QWidget {
public:
    static constexpr const char* kPicture = ":/pos_kit/vaxel-mark.png";

    explicit BrandMark(QWidget* parent = nullptr, const QString& picture = QString::fromLatin1(kPicture),
                       QSize size = QSize(15, 19));

    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
