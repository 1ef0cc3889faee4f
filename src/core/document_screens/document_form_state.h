#pragma once

#include "core/document_screens/document_screen_state.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>

// What the forms of documents with lines share without their screens (the
// forms of vendor bills, customer invoices and quotations): the number, the
// partner, the document's date and a second date it may have (the bill's
// expected date, the invoice's due date, the quotation's delivery), the
// notes, the checks before a save, and whether the form reads or stores.
//
// A new document's number is suggested by the store. An empty number, or
// one left as the last suggestion, takes a new suggestion when it comes (as
// the form reads again); a number the user typed stays. A suggestion left as
// it was is taken anew as the document is stored, so that two documents
// never share it.
//
// Threads: the UI thread only.
class DocumentFormState : public DocumentScreenState {
    Q_OBJECT
public:
    // What stops a save before anything is stored.
    struct Check {
        bool numberMissing = false;   // blank
        bool partnerMissing = false;  // none chosen
        bool noLines = false;
        bool ok() const { return !numberMissing && !partnerMissing && !noLines; }
    };

    const QString& number() const { return number_; }
    void setNumber(const QString& number) { number_ = number; }
    const QString& suggestedNumber() const { return suggested_; }
    // The number is the suggestion as it was given.
    bool keepsSuggestion() const { return !suggested_.isEmpty() && number_ == suggested_; }

    std::optional<long long> partnerId() const { return partnerId_; }
    const QString& partnerName() const { return partnerName_; }
    void setPartner(std::optional<long long> id, const QString& name);

    const QDate& date() const { return date_; }
    void setDate(const QDate& date);
    const std::optional<QDate>& secondDate() const { return secondDate_; }
    void setSecondDate(const std::optional<QDate>& date);

    const QString& notes() const { return notes_; }
    void setNotes(const QString& notes) { notes_ = notes; }

    bool isSaving() const { return saving_; }
    // Whether a line or a choice of the form changed since it opened.
    bool hasChanges() const { return changes_; }

    Check check() const;

Q_SIGNALS:
    // The form, not the user, set the number or a date: its fields show it again.
    void headerChanged();

protected:
    explicit DocumentFormState(QObject* parent = nullptr);

    virtual std::size_t lineCount() const = 0;

    // The header the form opens with (nothing is changed by it).
    void open(const QString& number, const QDate& date, const std::optional<QDate>& secondDate, const QString& notes);
    // A number the store suggests, taken as said above.
    void suggest(const QString& number);
    // Runs the store of the form's document (work gives the stored id):
    // saving until it ends, then done (the form counts as saved) or the
    // store's error.
    template <typename Work>
    void store(Work&& work, Ended ended)
    {
        setSaving(true);
        run(
            std::forward<Work>(work),
            [this, ended](long long) {
                setSaving(false);
                markSaved();
                tell(ended, Outcome::done());
            },
            [this, ended](const QString& message) {
                setSaving(false);
                tell(ended, Outcome::failed(message));
            });
    }
    // Says busyChanged().
    void setSaving(bool saving);
    void markChanged() { changes_ = true; }
    void markSaved() { changes_ = false; }

private:
    QString number_;
    QString suggested_;
    std::optional<long long> partnerId_;
    QString partnerName_;
    QDate date_;
    std::optional<QDate> secondDate_;
    QString notes_;
    bool saving_ = false;
    bool changes_ = false;
};
