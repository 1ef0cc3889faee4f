#pragma once

#include "core/shifts/pos_session.h"
#include "core/shifts/session_pages.h"
#include "ui/widgets/paged_list_model.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The shift list's rows: the stored shifts newest first, read a page at a
// time off the UI thread (the next page when the view scrolls to the end),
// filtered by the search text as they are read (see PagedListModel). A page
// ends below the id of its last shift.
class SessionListModel : public PagedListModel<PosSession, long long> {
    Q_OBJECT
public:
    enum Roles { SessionRole = Qt::UserRole + 1 };

    explicit SessionListModel(SessionPages pages, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    const PosSession& session(int index) const { return row(index); }
    const std::vector<PosSession>& sessions() const { return rows(); }

protected:
    std::function<Page()> pageRead(const std::optional<long long>& belowId) const override;

private:
    SessionPages pages_;
};
