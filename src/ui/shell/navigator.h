#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <functional>

// The window's page stack: one page shown at a time, the newest on top, as
// the routes of a single-window application. Pages are owned by the
// navigator; a page taken off the stack is deleted later, so a page may
// remove itself from inside one of its own slots.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*()>;

    explicit Navigator(QWidget* parent = nullptr);

    // The navigator that shows `widget` (one of its ancestors), or null.
    static Navigator* of(const QWidget* widget);

    // The application's home route "/": built afresh at every goHome().
    void setHomeBuilder(PageBuilder builder);

    void push(QWidget* page);
    // Removes the top page; the last page stays.
    void pop();
    // Puts `page` in place of the top page (the page that asked goes away).
    void replaceTop(QWidget* page);
    // Leaves `page` as the only page.
    void replaceAll(QWidget* page);
    // Replaces every page by a fresh home; nothing when no home is set.
    void goHome();

    int depth() const { return count(); }
    QWidget* top() const { return currentWidget(); }
    QList<QWidget*> pages() const;

    // Brings the back office back to the launcher that fits this till, as
    // the only page. Nothing happens when `caller` is no longer shown in a
    // navigator.
    static void goToLauncher(QWidget* caller);
    // What goToLauncher shows on a till that is not enrolled; the shell
    // registers it once (tests may register their own).
    static void setLauncherBuilder(PageBuilder builder);
    static QWidget* buildLauncher();
    // What goToLauncher shows on an enrolled till: the cloud sync registers
    // it; it builds nothing (null) when the till is not enrolled.
    static void setEnrolledLauncherBuilder(PageBuilder builder);

Q_SIGNALS:
    // The top page changed.
    void pagesChanged();

private:
    void discard(QWidget* page);

    PageBuilder home_;
};
