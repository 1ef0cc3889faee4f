/*
 * Lets the user pick a partner with the keyboard focus staying in the search field. Typing filters
 * the shared model, and an event filter on the field turns Up, Down and Enter into moves and a
 * choice in the list. Mouse and keyboard choices both end in `choose()`, which reports the partner
 * and then accepts the dialog.
 */
#include "ui/accounting/journal_partner_picker.h"

#include "core/l10n/app_localizations.h"
#include "ui/accounting/journal_partner_model.h"
#include "ui/accounting/ledger_look.h"
#include "ui/widgets/material_icons.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>
#include <algorithm>

JournalPartnerPicker::JournalPartnerPicker(JournalPartnerModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("journalPartnerPicker"));
    setWindowTitle(AppLocalizations::in(this).partner());
    setMinimumSize(360, 420);
    // The model is shared and keeps the filter of its last use; without this the list would open
    // on old matches above an empty search field.
    model_.setFilter(QString());
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("partnerSearchField"));
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(AppLocalizations::in(this).search());
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, LedgerLook::kGrey),
                       QLineEdit::LeadingPosition);
    search_->installEventFilter(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("partnerList"));
    list_->setModel(&model_);
    // Lets the view measure one row and use that size for the rest, which keeps long lists quick.
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setCurrentIndex(model_.index(0));
    // Filtering resets the model, which clears the view's current row, so it is set anew after
    // each change. Two matches make three rows and select row 1; no match, or an emptied field,
    // selects row 0.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setFilter(text);
        // The first partner that matches, else "No Partner".
        list_->setCurrentIndex(model_.index(model_.rowCount() > 1 && !text.isEmpty() ? 1 : 0));
    });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(search_);
    column->addWidget(list_, 1);
    search_->setFocus();
}

// Rows outside the list are ignored. The partner is reported before the dialog closes, so
// listeners have it by the time `accept()` ends the dialog.
void JournalPartnerPicker::choose(int row)
{
    if (row < 0 || row >= model_.rowCount()) return;
    Q_EMIT chosen(model_.partnerAt(row));
    accept();
}

bool JournalPartnerPicker::eventFilter(QObject* watched, QEvent* event)
{
    // The search field walks the list with Up and Down and chooses with Enter.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // No current row counts as row 0, so Enter then chooses the "none" row.
        const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // The ends do not wrap: with three rows, Down on row 2 stays there, as does Up on row
            // 0. The model has at least its first row, so the upper bound is not below 0.
            const int next = std::clamp(row + (key == Qt::Key_Down ? 1 : -1), 0, model_.rowCount() - 1);
            list_->setCurrentIndex(model_.index(next));
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(row);
            // Stops the key here; passed on, Enter would also reach the field and the dialog's own
            // handling of it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
