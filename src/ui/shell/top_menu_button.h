#pragma once

#include "ui/shell/frame_services.h"
#include "ui/shell/menu_item.h"

#include <QPushButton>

// An entry of the frame's top bar that opens its screen in a new frame of
// the same application.
class TopMenuButton : public QPushButton {
    Q_OBJECT
public:
    TopMenuButton(MenuItem entry, const QString& applicationId, FrameServices frame, QWidget* parent = nullptr);

    const MenuItem& entry() const { return entry_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void choose();

    MenuItem entry_;
    QString applicationId_;
    FrameServices frame_;
};
