/*
 * Implements page navigation on a stacked widget, where the last index is the top page. The
 * replacing calls add the new page first and then discard old ones, and each change of the stack
 * ends in pagesChanged. The two launcher builders are shared by the whole process, while the home
 * builder belongs to one navigator.
 */
#include "ui/shell/navigator.h"

#include "core/l10n/app_localizations.h"

#include <QLabel>

namespace {
Navigator::PageBuilder& launcherBuilder()
{
    static Navigator::PageBuilder builder;
    return builder;
}
Navigator::PageBuilder& enrolledLauncherBuilder()
{
    static Navigator::PageBuilder builder;
    return builder;
}
}  // namespace

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {}

Navigator* Navigator::of(const QWidget* widget)
{
    // Starts at the parent, so passing a navigator finds one around it, not itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(w)) return navigator;
    }
    return nullptr;
}

void Navigator::setHomeBuilder(PageBuilder builder) { home_ = std::move(builder); }

QList<QWidget*> Navigator::pages() const
{
    QList<QWidget*> list;
    for (int i = 0; i < count(); ++i) list.append(widget(i));
    return list;
}

// removeWidget() leaves the page a child of the navigator, so it is hidden here and deleted once
// control is back in the event loop.
void Navigator::discard(QWidget* page)
{
    removeWidget(page);
    page->hide();
    page->deleteLater();
}

void Navigator::push(QWidget* page)
{
    if (!page) return;
    setCurrentIndex(addWidget(page));
    Q_EMIT pagesChanged();
}

void Navigator::pop()
{
    if (count() <= 1) return;
    discard(widget(count() - 1));
    // count() has already dropped: with three pages, index 2 is discarded and index 1 is shown.
    setCurrentIndex(count() - 1);
    Q_EMIT pagesChanged();
}

void Navigator::replaceTop(QWidget* page)
{
    if (!page) return;
    // Fetched before the new page is added, since afterwards the last index is the new page.
    QWidget* old = count() > 0 ? widget(count() - 1) : nullptr;
    setCurrentIndex(addWidget(page));
    if (old) discard(old);
    Q_EMIT pagesChanged();
}

void Navigator::replaceAll(QWidget* page)
{
    if (!page) return;
    // The snapshot is taken before adding, so the new page is not among those discarded. `page`
    // must not be on the stack already.
    const QList<QWidget*> old = pages();
    setCurrentIndex(addWidget(page));
    for (QWidget* w : old) discard(w);
    Q_EMIT pagesChanged();
}

void Navigator::goHome()
{
    // A builder that returns null leaves the present pages in place.
    if (home_) replaceAll(home_());
}

void Navigator::setLauncherBuilder(PageBuilder builder) { launcherBuilder() = std::move(builder); }

QWidget* Navigator::buildLauncher()
{
    if (launcherBuilder()) return launcherBuilder()();
    auto* missing = new QLabel(AppLocalizations::in().appWindowTitle());
    missing->setAlignment(Qt::AlignCenter);
    return missing;
}

void Navigator::setEnrolledLauncherBuilder(PageBuilder builder) { enrolledLauncherBuilder() = std::move(builder); }

void Navigator::goToLauncher(QWidget* caller)
{
    Navigator* navigator = of(caller);
    // A covered or discarded page is hidden, so a late call from a widget on one stops here and
    // does not wipe the stack.
    if (!navigator || !caller->isVisibleTo(navigator)) return;
    // A null page from this builder means falling back to the ordinary launcher.
    QWidget* page = enrolledLauncherBuilder() ? enrolledLauncherBuilder()() : nullptr;
    navigator->replaceAll(page ? page : buildLauncher());
}
