#pragma once

#include "core/data/record_page.h"
#include "core/partners/partner.h"

#include <QAbstractListModel>
#include <optional>
#include <vector>

// The partners of a list screen (or of the till's picker, PartnerListModel)
// that match its search text, in the list's order by name: the pages read so
// far (read off the UI thread through the store's indexes) and where the next
// one starts. A partner written meanwhile is put in or taken out as one row,
// the list kept by name; one that sorts after the rows read is left to the
// page that reads it. Inactive partners stay in the list.
//
// Threads: the UI thread.
class PartnerMatchesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PartnerMatchesModel(QObject* parent = nullptr);

    // A first page in place of every row; `next` says where the next starts.
    void setPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next);
    // A further page after the rows read (a partner already held is not doubled).
    void appendPage(std::vector<Partner> partners, std::optional<RecordPageCursor> next);
    // Whether a first page has come since the screen opened.
    bool hasPartners() const { return read_; }
    // Where the next page starts; none when every match is held.
    const std::optional<RecordPageCursor>& nextPage() const { return next_; }

    // The partner as stored now, known to match the text the rows were read
    // for: it takes the place of the one of its id, at its place by name,
    // unless it sorts after the rows read while more follow.
    void put(const Partner& partner);
    // The partner of that id leaves the list.
    void remove(long long id);

    const Partner& partnerAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Partner> partners_;
    std::optional<RecordPageCursor> next_;
    bool read_ = false;
};
