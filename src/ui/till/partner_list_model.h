#pragma once

#include "core/partners/customer_search.h"

#include <QAbstractListModel>
#include <memory>
#include <optional>

// The customers of the till's picker as a list model: the matches of the
// search text, in the order of the picker's list. A change of the text
// filters the one list built at loading (CustomerSearch); nothing is read
// or rebuilt per keystroke, and the view draws only the rows it shows.
class PartnerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        InfoRole = Qt::UserRole + 1,  // Partner::displayInfo (phone and e-mail)
        SelectedRole,                 // true for the partner the order has now
    };

    explicit PartnerListModel(QObject* parent = nullptr);

    // A new list, shown whole whatever the last text was.
    void setCustomers(std::shared_ptr<CustomerSearch> customers);
    // Shows the matches of `text`.
    void setFilterText(const QString& text);
    // The partner whose id marks its row as the current choice; none marks none.
    void setSelectedPartner(const std::optional<Partner>& partner);

    // The partner of a row.
    const Partner& partnerAt(int row) const;
    // All the customers of the list, whatever the filter.
    std::size_t customerCount() const { return customers_ ? customers_->size() : 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<CustomerSearch> customers_;
    std::optional<Partner> selected_;
};
