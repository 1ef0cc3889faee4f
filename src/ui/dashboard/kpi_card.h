#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QToolButton;

// A card of the home dashboard's first row: the icon and the title on its
// top line, the value below, all white on the card's colour. The value is
// made smaller to fit the card's width rather than wrapped. A tap runs the
// card's tap; the action button (a plus in a circle at the end of the top
// line) shows only when an action is given.
class KpiCard : public QFrame {
    Q_OBJECT
public:
    KpiCard(const QString& objectName, const QString& icon, const QColor& color, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setValue(const QString& value);
    // None: the card does not react to taps.
    void setTap(std::function<void()> tap);
    // None: no action button.
    void setAction(const QString& tooltip, std::function<void()> action);

    QString value() const { return valueText_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel() const { return value_; }
    QToolButton* actionButton() const { return action_; }
    bool reactsToTaps() const { return static_cast<bool>(tap_); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitValue();

    QString valueText_;
    std::function<void()> tap_;
    std::function<void()> onAction_;
    QLabel* title_ = nullptr;
    QLabel* value_ = nullptr;
    QToolButton* action_ = nullptr;
};
