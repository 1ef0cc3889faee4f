#pragma once

#include <QString>
#include <QWidget>

// Plain text wrapped over at most a given number of lines; the last line
// shown ends in an ellipsis when the text does not fit.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, int maxLines = 3, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    int maxLines() const { return maxLines_; }
    // The lines as shown at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList layoutLines(int width) const;

    QString text_;
    int maxLines_;
};
