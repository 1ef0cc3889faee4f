#pragma once

#include "ui/shell/frame_services.h"
#include "ui/shell/menu_item.h"
#include "ui/shell/theme_notifier.h"

#include <QList>
#include <QWidget>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

// The frame of every back-office screen: a slim bar with the launcher
// button, the title, the top menus of the current application (filtered by
// the signed-in user's rights), the sync warning, the bell and the user
// menu; the screen itself below on the theme's background, following the
// theme as it changes.
class OdooScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 46;

    // `applicationId` names a top-level entry of the menu tree; an id that
    // names none gives a bar without top menus. The frame owns `body`.
    OdooScaffold(const QString& title, const QString& applicationId, QWidget* body, FrameServices frame,
                 QWidget* parent = nullptr);
    // A title that follows the language.
    OdooScaffold(MenuItem::TitleBuilder title, const QString& applicationId, QWidget* body, FrameServices frame,
                 QWidget* parent = nullptr);

    // Pushes a new page holding a frame around the screen `build` makes onto
    // the navigator that shows `from`. Nothing opens when there is no
    // navigator or the screen cannot be built.
    static void open(QWidget* from, MenuItem::TitleBuilder title, const QString& applicationId,
                     const MenuItem::ScreenBuilder& build, FrameServices frame);
    // Pushes a new page holding a frame around `screen` onto the navigator
    // that shows `from`, and gives the frame. When there is no navigator (or
    // no screen), nothing opens: the screen is deleted and null given.
    static OdooScaffold* push(QWidget* from, QWidget* screen, MenuItem::TitleBuilder title,
                              const QString& applicationId, FrameServices frame);
    // The same with a title that stays as it is.
    static OdooScaffold* push(QWidget* from, QWidget* screen, const QString& title, const QString& applicationId,
                              FrameServices frame);
    // Opens a top-level entry of the menu tree from a launcher: its own tap
    // action when it has one; else, for a user it is offered to, a frame
    // around the first screen below it that he may open; else nothing.
    static void openApplication(QWidget* from, const MenuItem& entry, FrameServices frame);
    // The application of the frame that shows `from` (a screen, or a dialog
    // over one), or `fallback` when no frame holds it: a page that a screen
    // opens stays in the application the user came from.
    static QString applicationOf(const QWidget* from, const QString& fallback);
    // The services of the frame that shows `from`; none outside a frame.
    static std::optional<FrameServices> frameOf(const QWidget* from);

    QString title() const;
    QString applicationId() const { return applicationId_; }
    QWidget* body() const { return body_; }
    // The top menus in bar order: TopMenuButton and TopMenuDropdown widgets.
    QList<QWidget*> topMenus() const;
    QToolButton* launcherButton() const { return launcher_; }
    QToolButton* userMenuButton() const { return userButton_; }
    QAction* logoutAction() const { return logout_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBar();
    void followTheme(ThemeMode mode);
    void showLogoutIcon(ThemeMode mode);
    void rebuildMenus();
    void retranslate();
    void signOut();

    MenuItem::TitleBuilder title_;
    QString applicationId_;
    FrameServices frame_;
    QWidget* body_;
    QLabel* titleLabel_;
    QScrollArea* strip_;
    QWidget* stripHost_ = nullptr;
    QWidget* filler_;
    QToolButton* launcher_;
    QToolButton* userButton_;
    QMenu* userMenu_;
    QAction* logout_;
    bool shown_ = false;
};
