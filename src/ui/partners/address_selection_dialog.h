#pragma once

#include "core/partners/partner_address.h"

#include <QDialog>
#include <optional>
#include <vector>

class ClickableRow;
class QLabel;
class QToolButton;

// Lists the addresses of one partner and hands back the one tapped
// (accepted, with its position in the list) or nothing (rejected: the close
// button). The address whose id is the selected address's id carries a
// check mark; a missing selected address counts as an absent id, and two
// absent ids are equal. Its texts are English in both languages.
class AddressSelectionDialog : public QDialog {
    Q_OBJECT
public:
    AddressSelectionDialog(std::vector<PartnerAddress> addresses, std::optional<PartnerAddress> selected,
                           QWidget* parent = nullptr);

    // The position of the tapped address in the given list; none until one
    // is tapped.
    std::optional<std::size_t> chosenIndex() const { return chosen_; }
    // The tapped address itself.
    std::optional<PartnerAddress> chosen() const;

    // One row per address, in list order; empty without addresses.
    const std::vector<ClickableRow*>& rows() const { return rows_; }
    // Whether the row at `index` carries the check mark.
    bool isMarked(std::size_t index) const;
    QLabel* emptyLabel() const { return empty_; }
    QToolButton* closeButton() const { return closeButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ClickableRow* buildRow(const PartnerAddress& address, bool marked);

    std::vector<PartnerAddress> addresses_;
    std::optional<PartnerAddress> selected_;
    std::optional<std::size_t> chosen_;
    std::vector<ClickableRow*> rows_;
    std::vector<bool> marked_;
    QLabel* empty_ = nullptr;
    QToolButton* closeButton_;
};
