#pragma once

#include "core/partners/customer_search.h"

#include <QAbstractListModel>
#include <memory>

// The partners of a list screen that match its search text, in the list's
// order by name: a change of the text filters the one list read when the
// screen loaded (CustomerSearch) and reads nothing; a partner written meanwhile
// is put in or taken out as one row, the list kept by name. Inactive partners
// stay in the list.
//
// Threads: the UI thread.
class PartnerMatchesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PartnerMatchesModel(QObject* parent = nullptr);

    // A new list (sorted by name), shown filtered by the current text.
    void setPartners(std::shared_ptr<CustomerSearch> partners);
    bool hasPartners() const { return partners_ != nullptr; }
    // Shows the matches of `text`.
    void setFilterText(const QString& text);
    const QString& filterText() const { return text_; }

    // The partner as stored now: it takes the place of the one of its id, at
    // its place by name, a row when it matches the text.
    void put(const Partner& partner);
    // The partner of that id leaves the list.
    void remove(long long id);

    const Partner& partnerAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<CustomerSearch> partners_;
    QString text_;
};
