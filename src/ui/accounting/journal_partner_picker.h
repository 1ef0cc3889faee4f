#pragma once

#include "core/partners/partner.h"

#include <QDialog>
#include <optional>

class JournalPartnerModel;
class QLineEdit;
class QListView;

// The partner choice of one journal line: a search field over the shared
// list of partners, "No Partner" on top. A click, or Enter on the current
// row, chooses and closes; Escape leaves the line as it was.
class JournalPartnerPicker : public QDialog {
    Q_OBJECT
public:
    JournalPartnerPicker(JournalPartnerModel& model, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    // Chooses the row (0: "No Partner") and closes.
    void choose(int row);

Q_SIGNALS:
    // The line's partner, none for "No Partner".
    void chosen(const std::optional<Partner>& partner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    JournalPartnerModel& model_;
    QLineEdit* search_;
    QListView* list_;
};
