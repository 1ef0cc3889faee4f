#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>

class QLabel;

// A card that stands in for a money card while the set-up it needs is
// missing: a round tinted badge with the icon, a bold title in the card's
// colour, a grey hint of at most two lines and, at the end of the bottom
// line, "Setup Now" with a forward arrow. The whole card reacts to a tap.
class SetupCard : public QFrame {
    Q_OBJECT
public:
    SetupCard(const QString& objectName, const QString& icon, const QColor& color, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& hint, const QString& link);
    // None: the card does not react to taps.
    void setTap(std::function<void()> tap);

    QLabel* titleLabel() const { return title_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* linkLabel() const { return link_; }
    bool reactsToTaps() const { return static_cast<bool>(tap_); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintArrow();

    QColor color_;
    std::function<void()> tap_;
    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* link_ = nullptr;
    QLabel* arrow_ = nullptr;
};
