#pragma once

#include "core/partners/customer_search.h"
#include "core/partners/partner.h"

#include <QAbstractListModel>
#include <memory>
#include <optional>

// The partners a journal entry's lines may name, for the partner picker: a
// first row "No Partner", then the partners that match the search text, in
// the order of the search's list (by name). The search and its lower-case
// keys are built once per load of the form, off the UI thread; every line's
// picker shares them.
class JournalPartnerModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit JournalPartnerModel(QObject* parent = nullptr);

    // The first row's text and whether it is greyed ("No Partner", grey, by
    // default; the partner ledger's filter puts "All Partners" there).
    void setNoneRow(const QString& text, bool muted);
    // The partners offered from now on (none: only "No Partner").
    void setSearch(std::shared_ptr<CustomerSearch> search);
    // How many partners are offered (the search text aside).
    int partnerCount() const;
    // The offered partner with this id; else, for a name without an id, the
    // offered partner without an id of that name (the unstored walk-in one).
    std::optional<Partner> find(std::optional<long long> id, const std::optional<QString>& name) const;

    // Shows only the partners whose name, e-mail or phone holds the text.
    void setFilter(const QString& text);
    // None for the first row ("No Partner").
    std::optional<Partner> partnerAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<CustomerSearch> search_;
    std::vector<std::size_t> shown_;
    QString noneText_ = QStringLiteral("No Partner");
    bool noneMuted_ = true;
};
