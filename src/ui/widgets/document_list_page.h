#pragma once

#include "core/common/async_run.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The frame the back office's document lists share (invoices, sale orders,
// vendor bills, supplier returns): an action bar with New and Refresh, a
// search field applied a moment after the last keystroke, optional filter
// chips, and a stack of the loading ring, the empty state and the cards, a
// page at a time (more as the list is scrolled to its end or "more" is
// pressed). Each page is read off the UI thread; the answer of the latest
// load wins. A list says what its page holds, how a card looks and what New
// and a card open.
class DocumentListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 150;
    static constexpr std::size_t kPageSize = 50;

    // What tells one list's frame from another's.
    struct Look {
        QString newButtonName;
        QString searchFieldName;
        QString moreButtonName;
        QString emptyName;
        QString emptyIcon;
        QColor accent;
        QColor iconColor;
        QColor errorColor;
        // Set: the bar is a card of that name, its New button filled with the accent.
        QString actionBarName;
        // The filter chips in order (the first is the start value); none: no chips.
        std::vector<QString> filterKeys;
    };

    ~DocumentListPage() override;

    bool isLoading() const { return loading_; }
    bool hasMore() const { return hasMore_; }
    const QString& filterKey() const { return filter_; }

    QPushButton* newButton() const { return new_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* chip(const QString& key) const;
    QPushButton* moreButton() const { return more_; }
    const QList<QFrame*>& cards() const { return cards_; }
    // The empty state while it is shown, else null.
    QWidget* emptyState() const;
    // The empty state's texts while it is shown, else none.
    QStringList emptyTexts() const;

    // Reads the first page again (the chip and the search stay).
    void reload();
    void loadMore();
    void chooseFilter(const QString& key);
    // Applies the search field now (else a moment after the last keystroke).
    void applySearch();

Q_SIGNALS:
    // A page arrived (or failed) and is shown.
    void loaded();

protected:
    DocumentListPage(Look look, QWidget* parent);

    // Builds the frame; `belowBar` (may be null) goes between the bar and the search.
    void build(QLayout* belowBar = nullptr);
    // The first texts and the first page: the list's constructor calls it last.
    void start();

    const QString& searchText() const { return searchText_; }
    // Whether the search or a chip other than the first narrows the list.
    bool narrowed() const;
    QLabel* emptyText() const { return emptyText_; }
    QLabel* emptyHint() const { return emptyHint_; }

    // The texts of the bar, the search, the empty state (and the list's own rows).
    virtual void retranslateTexts() = 0;
    virtual QString chipText(const QString& key) const { return key; }
    // The empty state's texts for what the list shows now (after each page too).
    virtual void showEmpty() {}
    virtual QString loadErrorText(const QString& message) const = 0;
    virtual std::size_t shownCount() const = 0;
    virtual QFrame* card(std::size_t index) = 0;
    // Starts reading the first page, or the next one (more), through fetch.
    virtual void load(bool more) = 0;

    // Reads a page off the UI thread: `read` runs on the pool and must not
    // reach this list; `take` then keeps the page (clearing what was shown
    // unless more) and says whether more may follow.
    template <typename Page>
    void fetch(bool more, std::function<Page()> read, std::function<bool(Page&&, bool more)> take)
    {
        const int generation = beginLoad();
        work_.erase(std::remove_if(work_.begin(), work_.end(), [](const QFuture<void>& f) { return f.isFinished(); }),
                    work_.end());
        work_.push_back(AsyncRun::run(
            this, std::move(read),
            [this, generation, more, take = std::move(take)](Page page) {
                // A later search or filter asked since: its answer wins.
                if (generation != generation_) return;
                if (!more) clearCards();
                const bool further = take(std::move(page), more);
                showCards(further);
            },
            [this, generation](const QString& message) {
                if (generation != generation_) return;
                loadFailed(message);
            }));
    }

    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    int beginLoad();
    void clearCards();
    void showCards(bool further);
    void loadFailed(const QString& message);

    Look look_;
    QString filter_;
    QString searchText_;
    bool hasMore_ = false;
    bool loading_ = true;
    bool everLoaded_ = false;
    int generation_ = 0;
    std::vector<QFuture<void>> work_;

    QPushButton* new_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::function<void()> stopSearchDelay_;
    std::map<QString, QPushButton*> chips_;
    QStackedWidget* pages_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QList<QFrame*> cards_;
    QPushButton* more_ = nullptr;
};
