#pragma once

#include "ui/pos_kit/pos_enums.h"

#include <QList>
#include <QWidget>
#include <functional>

class PosText;

// The till page's navigation bar: the page title at the start on paper,
// with a 2-unit bottom border in the rule colour. It carries the current
// destination, the navigation action and the actions, but draws only the
// title. It follows the scope above it and the language.
class PosNavBar : public QWidget {
public:
    using Navigate = std::function<void(PosDestination)>;

    PosNavBar(const QString& title, PosDestination current, Navigate navigate, QList<QWidget*> actions = {},
              QWidget* parent = nullptr);

    PosDestination current() const { return current_; }
    const Navigate& navigate() const { return navigate_; }
    const QList<QWidget*>& actions() const { return actions_; }
    PosText* titleText() const { return title_; }
    int rebuilds() const { return rebuilds_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PosDestination current_;
    Navigate navigate_;
    QList<QWidget*> actions_;
    PosText* title_;
    int rebuilds_ = 0;
};
