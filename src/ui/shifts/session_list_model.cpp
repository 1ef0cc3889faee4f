/*
 * Gives a view each stored shift's name, with the user added for accessible text, and makes the
 * job that reads one page.
 */
#include "ui/shifts/session_list_model.h"

SessionListModel::SessionListModel(SessionPages pages, QObject* parent) : PagedListModel(parent), pages_(pages) {}

QVariant SessionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PosSession& s = session(index.row());
    if (role == Qt::DisplayRole) return s.name;
    if (role == Qt::AccessibleTextRole) return s.name + QStringLiteral(", ") + s.userName;
    return {};
}

std::function<SessionListModel::Page()> SessionListModel::pageRead(const std::optional<long long>& belowId) const
{
    // The job carries its own copies of the pages, id and search text, so it needs nothing from
    // the model while running.
    return [pages = pages_, belowId, search = search()]() mutable {
        SessionPages::Page page = pages.page(belowId, SessionPages::kPageSize, search);
        return Page{std::move(page.sessions), page.nextBelowId};
    };
}
