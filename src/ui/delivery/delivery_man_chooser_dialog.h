#pragma once

#include "core/delivery/delivery_man.h"

#include <QDialog>
#include <optional>
#include <vector>

class QPushButton;

// Chooses the delivery man of one order or of the selected orders: one
// entry per delivery man (his name over his motorcycle number), tapped to
// choose him; "Add Delivery Man" closes it asking for a new one; Cancel
// closes it with no choice.
class DeliveryManChooserDialog : public QDialog {
    Q_OBJECT
public:
    // batchCount: the number of selected orders, for the title; none for one order.
    DeliveryManChooserDialog(std::vector<DeliveryMan> men, std::optional<std::size_t> batchCount, QWidget* parent);

    const std::optional<DeliveryMan>& chosen() const { return chosen_; }
    bool addRequested() const { return addRequested_; }
    const std::vector<QPushButton*>& entries() const { return entries_; }
    QPushButton* addButton() const { return add_; }

    void choose(std::size_t index);

private:
    std::vector<DeliveryMan> men_;
    std::optional<DeliveryMan> chosen_;
    bool addRequested_ = false;
    std::vector<QPushButton*> entries_;
    QPushButton* add_;
};
