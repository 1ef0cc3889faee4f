#pragma once

#include "core/data/record_page.h"
#include "core/partners/partner.h"
#include "ui/partners/partner_screen_services.h"
#include "ui/partners/pending_work.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <vector>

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
// field and one card per partner, by name. The list is read a page at a time
// off the UI thread (the next page when it is scrolled to its end), searched
// in the store over name, e-mail and phone; the newest load asked for is the
// one shown. A card opens the partner's details; the customer's menu and the
// supplier's icons open its form or delete it. A delete needs the right of
// its list ("partners.customers", "partners.suppliers"), asked as it runs;
// a partner that orders, invoices, bills or payments name is made inactive
// instead, so that its documents and balance keep it.
class PartnerListScreen : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Customers, Suppliers };

    PartnerListScreen(Kind kind, PartnerScreenServices services, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    bool isLoading() const { return loading_; }
    bool morePages() const { return next_.has_value(); }
    // The partners shown, in order.
    const std::vector<Partner>& partners() const { return shown_; }
    const QList<QFrame*>& cards() const { return cards_; }
    QPushButton* createButton() const { return create_; }
    QToolButton* refreshButton() const { return refresh_; }
    QLineEdit* searchField() const { return search_; }
    QLabel* emptyTitle() const { return emptyTitle_; }
    QLabel* emptyMessage() const { return emptyMessage_; }
    bool showsEmpty() const;
    QScrollArea* scrollArea() const { return scroll_; }

    // From the first page, with the search field's text.
    void reload();
    // The page after those shown; nothing while a load runs or after the last.
    void loadMore();
    // The card's actions (as its menu or icons give them).
    void openDetails(const Partner& partner);
    void openForm(const std::optional<Partner>& partner);
    // Asks, then deletes (or makes inactive) off the UI thread and reloads.
    void askDelete(const Partner& partner);

Q_SIGNALS:
    void loaded();
    void deleteFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void loadPage(bool fromFirst);
    void showBody();
    QFrame* buildCard(const Partner& partner);
    void remove(const Partner& partner);
    void retranslate();
    bool isSuppliers() const { return kind_ == Kind::Suppliers; }

    Kind kind_;
    PartnerScreenServices services_;
    PendingWork work_;  // reads of the store still running
    bool loading_ = false;
    int generation_ = 0;
    std::optional<RecordPageCursor> next_;
    std::vector<Partner> shown_;
    QList<QFrame*> cards_;

    QPushButton* create_;
    QToolButton* refresh_;
    QLineEdit* search_;
    QStackedWidget* body_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QWidget* empty_;
    QLabel* emptyTitle_;
    QLabel* emptyMessage_;
};
