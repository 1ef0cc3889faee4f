#pragma once

#include <QString>

class QColor;
class QDialog;
class QLabel;
class QVBoxLayout;

// The frame of the notices a shift's close may show before the count (the
// refusal while deliveries are pending, the question about parked orders):
// the dialog themed and modal, an icon and a bold title on one row, and the
// column under them that the notice fills with its text and buttons.
class CloseNoticeFrame {
public:
    CloseNoticeFrame() = delete;

    // The column the notice fills; the title row is in it already.
    static QVBoxLayout* build(QDialog& dialog, const QString& name, const QString& icon, const QColor& iconColor,
                              const QString& title);
    // A plain-text line of the notice that wraps.
    static QLabel* line(QDialog& dialog, const QString& text);
};
