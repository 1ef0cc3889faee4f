#pragma once

#include "ui/shell/frame_services.h"
#include "ui/shell/menu_item.h"

#include <QPushButton>

class QMenu;

// A group of the frame's top bar: its label opens, on hover or click, a
// popup under the bar with the group's entries that the user may open.
class TopMenuDropdown : public QPushButton {
    Q_OBJECT
public:
    TopMenuDropdown(MenuItem entry, const QString& applicationId, FrameServices frame, QWidget* parent = nullptr);

    const MenuItem& entry() const { return entry_; }
    QMenu* popup() const { return popup_; }
    // Fills and shows the popup; nothing while it is open.
    void openPopup();

protected:
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    MenuItem entry_;
    QString applicationId_;
    FrameServices frame_;
    QMenu* popup_;
};
