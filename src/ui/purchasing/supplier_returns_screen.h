#pragma once

#include "core/data/record_page.h"
#include "core/purchasing/supplier_return_service.h"
#include "ui/purchasing/supplier_return_screen_services.h"
#include "ui/widgets/document_list_page.h"

#include <QFuture>
#include <QList>
#include <optional>
#include <vector>

class QToolButton;

// The list of supplier returns: newest return date first, a page at a time,
// narrowed by a state chip (All, Draft, Confirmed) and a search of number and
// supplier, each read off the UI thread through the return store's page call.
// New opens the return form, a card that return's form, each as a page of its
// own in the frame; the list reads its first page again when the form closes
// after a save or a refund. A draft's card offers Delete, after a question.
class SupplierReturnsScreen : public DocumentListPage {
    Q_OBJECT
public:
    static const std::vector<QString>& filterKeys();

    explicit SupplierReturnsScreen(SupplierReturnScreenServices services, QWidget* parent = nullptr);
    ~SupplierReturnsScreen() override;

    const std::vector<SupplierReturn>& shownReturns() const { return shown_; }
    // The delete buttons of the shown cards, by card (null for a confirmed return).
    const QList<QToolButton*>& deleteButtons() const { return deletes_; }

    void openReturn(std::size_t index);
    void openNewReturn();
    // Asks, then deletes the draft off the UI thread.
    void deleteReturn(std::size_t index);
    // The deletion after the question was answered yes.
    void deleteConfirmed(long long id);

Q_SIGNALS:
    // A deletion ended (true: deleted).
    void deleted(bool done);

protected:
    void retranslateTexts() override;
    QString chipText(const QString& key) const override;
    QString loadErrorText(const QString& message) const override;
    std::size_t shownCount() const override { return shown_.size(); }
    QFrame* card(std::size_t index) override;
    void load(bool more) override;

private:
    SupplierReturnScreenServices services_;
    std::vector<SupplierReturn> shown_;
    std::optional<RecordPageCursor> next_;
    QList<QToolButton*> deletes_;
    std::vector<QFuture<void>> deleting_;
};
