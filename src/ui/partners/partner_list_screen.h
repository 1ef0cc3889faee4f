#pragma once

#include "core/partners/partner.h"
#include "core/partners/partner_listing.h"
#include "ui/partners/partner_matches_model.h"
#include "ui/partners/partner_screen_services.h"
#include "ui/partners/pending_work.h"

#include <QList>
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The customers ("CustomersScreen") or the suppliers ("SuppliersScreen"),
// contractors included: a bar with the create button and Refresh, a search
// field and one card per partner, by name. The list is read a page of 50 at
// a time off the UI thread, through the store's indexes (PartnerListing:
// the group's flag, the name, and the text index for a search over name,
// e-mail and phone): the first page at opening, on Refresh and at each change
// of the search text (the newest read asked for is the one shown), the next
// one when the list is scrolled to its end; the same cards are refilled as
// the matches change. A partner saved through the form or the details, or
// deleted here, is read again by its id and changes its one row. A card opens the partner's details; the customer's menu and
// the supplier's icons open its form or delete it. A delete needs the right
// of its list ("partners.customers", "partners.suppliers"), asked as it
// runs; a partner that orders, invoices, bills or payments name is made
// inactive instead, so that its documents and balance keep it.
class PartnerListScreen : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Customers, Suppliers };

    PartnerListScreen(Kind kind, PartnerScreenServices services, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    bool isLoading() const { return loading_; }
    // More matches than the cards show.
    bool morePages() const;
    PartnerMatchesModel* model() const { return model_; }
    // The partners shown, in order.
    const std::vector<Partner>& partners() const { return shown_; }
    const QList<QFrame*>& cards() const { return cards_; }
    QPushButton* createButton() const { return bar_.create; }
    QToolButton* refreshButton() const { return bar_.refresh; }
    QLineEdit* searchField() const { return bar_.search; }
    QLabel* emptyTitle() const { return body_.emptyTitle; }
    QLabel* emptyMessage() const { return body_.emptyMessage; }
    bool showsEmpty() const;
    QScrollArea* scrollArea() const { return body_.scroll; }

    // Reads the first page again; the search field's text stays and applies.
    void reload();
    // The next page of the matches; nothing after the last.
    void loadMore();
    // Reads the partner of that id again and changes its row (it leaves the
    // list when it has gone or is no longer of the list's group).
    void refreshPartner(long long id);
    // The card's actions (as its menu or icons give them).
    void openDetails(const Partner& partner);
    void openForm(const std::optional<Partner>& partner);
    // Asks, then deletes (or makes inactive) off the UI thread and reloads.
    void askDelete(const Partner& partner);

Q_SIGNALS:
    // The list was read at opening or on Refresh (or the read failed).
    void loaded();
    // The cards were filled again: after a read, a keystroke, more matches
    // or a partner's row read again.
    void listChanged();
    void deleteFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    // What a card shows of its partner; a card that shows it already is not bound again.
    struct CardLines {
        QString name;
        QString first;
        QString second;
        bool active = true;
        bool operator==(const CardLines&) const = default;
    };
    // One card and the parts a refill changes.
    struct Card {
        QFrame* frame = nullptr;
        QLabel* avatar = nullptr;
        QLabel* name = nullptr;
        QLabel* first = nullptr;   // a customer's info, a supplier's e-mail
        QLabel* second = nullptr;  // a supplier's phone
        QLabel* chip = nullptr;    // a customer's "Inactive"
        QToolButton* edit = nullptr;
        QToolButton* remove = nullptr;
        QAction* viewAction = nullptr;
        QAction* editAction = nullptr;
        QAction* deleteAction = nullptr;
        int avatarState = -1;  // the colour painted: 1 active, 0 inactive
        // The partner it was last bound to and what it shows of it.
        std::optional<long long> partnerId;
        std::optional<CardLines> lines;
        std::uint64_t lastShown = 0;  // the refill that showed it last
    };
    void showBody();
    // The empty state's texts, which tell a search from an empty list.
    void showEmptyTexts();
    // Fills the cards from the model's first matches.
    void fillCards();
    // The places in pool_ of the rows' cards, in the rows' order, laid out in
    // it: a partner's card kept from an earlier refill where it has one.
    std::vector<std::size_t> placeCards(std::size_t count);
    PartnerListing::Group group() const;
    // Reads the first page of the matches of the field's text.
    void readFirstPage();
    // After a read's answer: the load ends, the rows asked again meanwhile are asked.
    void finishRead();
    void showReadError(const QString& message);
    // True (and forgotten) when `request` is the latest re-read of the partner.
    bool latestRefresh(long long id, int request);
    Card buildCard();
    void bindCard(Card& card, const Partner& partner);
    void retranslateCard(const Card& card);
    void remove(const Partner& partner);
    void retranslate();
    bool isSuppliers() const { return kind_ == Kind::Suppliers; }

    Kind kind_;
    PartnerScreenServices services_;
    PendingWork work_;  // reads of the store still running
    bool loading_ = false;
    bool readingFirst_ = false;  // a first page asked for and not yet in
    bool readingMore_ = false;   // a further page asked for and not yet in
    int generation_ = 0;
    QString readText_;  // the text the rows held were read for
    PartnerMatchesModel* model_;
    // The partners shown and their cards; the cards past them wait, hidden.
    std::vector<Partner> shown_;
    QList<QFrame*> cards_;
    std::vector<Card> pool_;
    std::uint64_t refills_ = 0;
    // Rows asked again while a page was being read; asked once more after.
    std::vector<long long> refreshAfterLoad_;
    // The latest re-read of each partner, so that an older one is dropped.
    std::map<long long, int> refreshes_;
    int refreshSerial_ = 0;

    // The bar and the search below it.
    struct Bar {
        QPushButton* create = nullptr;
        QToolButton* refresh = nullptr;
        QLineEdit* search = nullptr;
    };
    Bar bar_;
    // The body: loading, the scrolled list of cards, or the empty state with its texts.
    struct Body {
        QStackedWidget* pages = nullptr;
        QScrollArea* scroll = nullptr;
        QVBoxLayout* list = nullptr;
        QWidget* empty = nullptr;
        QLabel* emptyTitle = nullptr;
        QLabel* emptyMessage = nullptr;
    };
    Body body_;
};
