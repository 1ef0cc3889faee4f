#pragma once

#include "core/accounting/journal_entry.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// One journal entry of the entries list, collapsed: a round badge (green
// with a check mark when posted, grey with a pencil otherwise), the number,
// the day and journal, and the total debit. Opened: the memo when the entry
// has one, then a row per line (account, partner, label, debit, credit) and,
// for a draft, Post. The opened part is made when it first opens.
class JournalEntryCard : public QFrame {
    Q_OBJECT
public:
    explicit JournalEntryCard(JournalEntry entry, QWidget* parent = nullptr);

    const JournalEntry& entry() const { return entry_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* totalLabel() const { return total_; }
    QToolButton* toggleButton() const { return toggle_; }
    // Made when the card first opens; none for an entry that is not a draft.
    QPushButton* postButton() const { return post_; }
    QLabel* memoLabel() const { return memo_; }
    // The rows of the lines (made when the card opens), each with the labels
    // "lineAccount", "linePartner", "lineLabel", "lineDebit", "lineCredit".
    QList<QWidget*> lineRows() const;

    // A line's amount as the list writes it: empty unless above zero.
    static QString lineAmount(double amount);

Q_SIGNALS:
    void postClicked(long long id);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildDetails();
    void showArrow();

    JournalEntry entry_;
    bool expanded_ = false;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* total_;
    QToolButton* toggle_;
    QWidget* details_ = nullptr;
    QLabel* memo_ = nullptr;
    QPushButton* post_ = nullptr;
};
