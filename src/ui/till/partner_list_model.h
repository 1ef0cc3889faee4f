#pragma once

#include "core/data/record_page.h"
#include "core/partners/partner.h"
#include "ui/partners/partner_matches_model.h"

#include <QAbstractListModel>
#include <optional>
#include <vector>

// The customers of the till's picker as a list model: the pages read so far
// of the customers that match the search text, in the order of the picker's
// list (PartnerMatchesModel). The pages are read off the UI thread by the
// picker; the model holds what was read and says when more may follow, which
// a view scrolled to its end asks for (fetchMore, answered by moreWanted).
// The view draws only the rows it shows.
class PartnerListModel : public PartnerMatchesModel {
    Q_OBJECT
public:
    enum Role {
        InfoRole = Qt::UserRole + 1,  // Partner::displayInfo (phone and e-mail)
        SelectedRole,                 // true for the partner the order has now
    };

    explicit PartnerListModel(QObject* parent = nullptr);

    // A first page in place of every row shown; `next` says where the next starts.
    void setPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next);
    // A further page after the rows shown.
    void appendPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next);
    // Whether a further page is being read: fetchMore asks for none meanwhile.
    void setFetching(bool fetching) { fetching_ = fetching; }
    // The partner whose id marks its row as the current choice; none marks none.
    void setSelectedPartner(const std::optional<Partner>& partner);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // The view reached the last row read and more may follow.
    void moreWanted();

private:
    bool fetching_ = false;
    std::optional<Partner> selected_;
};
