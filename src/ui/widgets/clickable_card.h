#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QMouseEvent;

// A card of a list (the "card" surface of the theme) that runs `open` when
// it is clicked with the left button and released over it.
class ClickableCard : public QFrame {
public:
    ClickableCard(const QString& objectName, std::function<void()> open, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> open_;
};
