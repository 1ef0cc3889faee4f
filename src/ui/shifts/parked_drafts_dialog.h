#pragma once

#include "core/shifts/parked_drafts.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class CurrencyFormat;
class QLabel;
class QListWidget;
class QPushButton;
struct PosOrder;

// The question a close asks when parked orders of the shift still hold
// goods: it names them (number, how many lines, total) and offers to carry
// them into the next session, where the till shows them again, or to delete
// them; Cancel (or Escape) leaves the shift open.
class ParkedDraftsDialog : public QDialog {
    Q_OBJECT
public:
    ParkedDraftsDialog(const std::vector<PosOrder>& parked, const CurrencyFormat& currency, QWidget* parent);

    // The step of a close: with no parked orders, chosen(keep) at once;
    // else the dialog, opened over parent, then chosen with the answer, or
    // left() when it is left without one. Gives the dialog, or null.
    static ParkedDraftsDialog* ask(QWidget* parent, const std::vector<PosOrder>& parked, const CurrencyFormat& currency,
                                   std::function<void(ParkedDrafts)> chosen, std::function<void()> left);

    // What was chosen; none when the dialog was left without a choice.
    std::optional<ParkedDrafts> choice() const { return choice_; }

    QLabel* message() const { return message_; }
    QListWidget* orderList() const { return list_; }
    QPushButton* carryButton() const { return carry_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void choose(ParkedDrafts choice);

    std::optional<ParkedDrafts> choice_;
    QLabel* message_;
    QListWidget* list_;
    QPushButton* carry_;
    QPushButton* delete_;
    QPushButton* cancel_;
};
