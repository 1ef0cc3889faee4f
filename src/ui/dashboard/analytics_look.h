#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLayout;
class QLabel;
class QWidget;

// The small pieces the cloud analytics pages share, in the theme's colours.
namespace AnalyticsLook {

// Takes every item out of the layout and deletes its widgets (later, so a
// widget may go from inside its own slot) and inner layouts.
void clear(QLayout* layout);
// A rounded card; its layout is the caller's.
QFrame* card(QWidget* parent);
// A rounded chip with a plain text; with no background the theme's chip
// colours.
QLabel* chip(const QString& text, QWidget* parent, const QColor& background = QColor(),
             const QColor& foreground = QColor());
// The circle holding a 1-based position.
QLabel* rankBadge(int position, QWidget* parent);
// A plain text label; bold and size when given.
QLabel* text(const QString& value, QWidget* parent, int pixelSize = 0, bool bold = false);
// A text that reads left to right also inside Arabic (amounts, codes, times).
QLabel* figure(const QString& value, QWidget* parent, int pixelSize = 0, bool bold = false);
// A session's status on its light fill: green when "closed", orange for
// every other status.
QLabel* statusChip(const QString& status, QWidget* parent);
// A heading above a section.
QLabel* heading(const QString& value, QWidget* parent);

// The light fills of a session's status chip: green when closed, orange
// otherwise; their text is always dark.
inline const QColor kClosedFill{0xC8, 0xE6, 0xC9};
inline const QColor kOpenFill{0xFF, 0xE0, 0xB2};
inline const QColor kChipInk{0x21, 0x21, 0x21};
inline const QColor kGreen{0x2E, 0x7D, 0x32};
inline const QColor kRed{0xC6, 0x28, 0x28};
inline const QColor kOrange{0xEF, 0x6C, 0x00};
inline const QColor kBlue{0x15, 0x65, 0xC0};
inline const QColor kPurple{0x6A, 0x1B, 0x9A};
inline const QColor kGrey{0x9E, 0x9E, 0x9E};

}  // namespace AnalyticsLook
