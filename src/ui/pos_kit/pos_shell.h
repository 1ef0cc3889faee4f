#pragma once

#include "ui/pos_kit/pos_enums.h"
#include "ui/pos_kit/pos_nav_bar.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class PosSystemStrip;

// The page frame of a till page: the system strip, the navigation bar, then
// the body taking the rest of the height, on the paper background. It must
// sit below a PosScope. The strip shows now; the page sets a new time with
// setNow when it redraws.
class PosShell : public QWidget {
public:
    PosShell(const QString& title, PosDestination current, PosNavBar::Navigate navigate, QWidget* body,
             const QDateTime& now, QList<QWidget*> actions = {}, QWidget* parent = nullptr);

    void setNow(const QDateTime& now);
    PosSystemStrip* strip() const { return strip_; }
    PosNavBar* navBar() const { return navBar_; }
    QWidget* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PosSystemStrip* strip_;
    PosNavBar* navBar_;
    QWidget* body_;
};
