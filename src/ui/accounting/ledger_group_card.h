#pragma once

#include "ui/accounting/ledger_lines_model.h"

#include <QFrame>
#include <QStringList>

class QLabel;
class QTableView;
class QToolButton;

// One collapsed card of a ledger (an account or a partner): the title in
// bold and under it "Balance" with the balance, black at 0 or more and red
// below. Opening it shows its lines in a table that scrolls sideways and
// fetches its lines a page at a time; nothing is read before it opens.
class LedgerGroupCard : public QFrame {
    Q_OBJECT
public:
    struct Content {
        QString title;
        double balance = 0;
        std::vector<LedgerLinesModel::Column> columns;
        QStringList headers;
        LedgerLinesModel::Fetch fetch;
    };

    explicit LedgerGroupCard(Content content, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* balanceLabel() const { return balance_; }
    QToolButton* toggleButton() const { return toggle_; }
    bool isExpanded() const { return expanded_; }
    // Made when the card first opens.
    QTableView* table() const { return table_; }
    LedgerLinesModel* model() const { return model_; }

    void setExpanded(bool expanded);

Q_SIGNALS:
    // The lines' read failed.
    void linesFailed(const QString& message);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showArrow();
    // As tall as its lines, up to a dozen of them.
    void fitTable();

    Content content_;
    QLabel* title_;
    QLabel* balance_;
    QToolButton* toggle_;
    bool expanded_ = false;
    QTableView* table_ = nullptr;
    LedgerLinesModel* model_ = nullptr;
};
