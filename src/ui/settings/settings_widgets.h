#pragma once

#include "core/l10n/app_localizations.h"

#include <QColor>
#include <QString>
#include <type_traits>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

// The small pieces the settings screens share: their colours, their texts
// with the English fallback for a screen without localizations, and the
// labels, icons, rules and buttons they are built of.
class SettingsWidgets {
public:
    using L = AppLocalizations;
    using Texts = const AppLocalizations*;

    static inline const QColor kBlue{0xFF1976D2};
    static inline const QColor kGreen{0xFF388E3C};
    static inline const QColor kOrange{0xFFF57C00};
    static inline const QColor kPurple{0xFF7B1FA2};
    static inline const QColor kTeal{0xFF00897B};
    static inline const QColor kGrey{0xFF757575};
    static inline const QColor kRed{0xFFD32F2F};

    SettingsWidgets() = delete;

    // Plain text that wraps, with an optional role of the style sheet
    // ("secondary", "small").
    static QLabel* label(QWidget* parent, const QString& text = {}, const char* role = nullptr);
    // Bold text at a pixel size.
    static QLabel* heading(QWidget* parent, const QString& text, int pixelSize);
    static QLabel* icon(QWidget* parent, const QString& name, int size, const QColor& color);
    static QFrame* divider(QWidget* parent);
    // A red button for what cannot be undone, and a flat text button.
    static QPushButton* dangerButton(QWidget* parent, const QString& text, const char* name);
    static QPushButton* textButton(QWidget* parent, const QString& text, const char* name);
    // Takes every item out of a layout, deleting its widgets later.
    static void clearLayout(QLayout* layout);
};
