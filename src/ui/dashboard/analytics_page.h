#pragma once

#include "core/common/async_run.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The frame of the cloud analytics pages: a title bar (a back arrow on the
// pages pushed over the dashboard, the title, the page's actions, a refresh
// button that F5 presses too) over one of three bodies: a turning ring
// while the first load runs, a centred message, or the page's scrolling
// content. It follows the theme and the language.
class AnalyticsPage : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, message, content };

    AnalyticsPage(const QString& objectName, bool withBack, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // Puts a widget right after the title.
    void addAfterTitle(QWidget* widget);
    // Puts a widget at the end of the title bar, before the refresh button.
    void addBarWidget(QWidget* action);

    void showLoading();
    // A centred text, under an icon when one is named.
    void showMessage(const QString& text, const QString& icon = QString(), const QColor& iconColor = QColor());
    // Empties the content column and shows it; the caller fills it again and
    // then calls showContent, which puts the labels' text at the leading edge.
    QVBoxLayout* resetContent();
    void showContent();

    Body body() const;
    QString message() const;
    QToolButton* refreshButton() const { return refresh_; }
    QToolButton* backButton() const { return back_; }
    QLabel* titleLabel() const { return title_; }
    QWidget* content() const;

    // The title bar's colours: its actions draw with them.
    static QColor barColor();
    static QColor onBarColor();

Q_SIGNALS:
    // The refresh button or F5.
    void refreshRequested();
    // A load ended and is shown.
    void loaded();

protected:
    // Runs work (it returns a std::optional<T>) off the UI thread, unless a
    // load of this page still runs; keep takes its value on the UI thread
    // (none when it failed), then loaded is emitted.
    template <typename T, typename Work>
    void fetch(Work work, std::function<void(std::optional<T>)> keep)
    {
        if (fetching_) return;
        fetching_ = true;
        AsyncRun::run(
            this, std::move(work),
            [this, keep](std::optional<T> value) {
                fetching_ = false;
                keep(std::move(value));
                Q_EMIT loaded();
            },
            [this, keep](const QString&) {
                fetching_ = false;
                keep(std::nullopt);
                Q_EMIT loaded();
            });
    }
    bool isFetching() const { return fetching_; }

    void changeEvent(QEvent* event) override;
    // The language changed: the page writes its texts again.
    virtual void retranslate() {}
    // The theme changed: the page styles what it drew itself.
    virtual void restyle() {}

private:
    void buildBar(bool withBack);
    QWidget* buildLoadingBody();
    QWidget* buildMessageBody();
    QWidget* buildContentBody();
    void applyTheme();
    void placeBackIcon();

    QFrame* bar_ = nullptr;
    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* actions_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* bodies_ = nullptr;
    QLabel* messageIcon_ = nullptr;
    QLabel* message_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* contentHost_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    bool fetching_ = false;
    QString iconName_;
    QColor iconColor_;
};
