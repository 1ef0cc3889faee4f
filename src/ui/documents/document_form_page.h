#pragma once

#include "core/document_screens/document_form_state.h"
#include "ui/widgets/layout_builder.h"

#include <QString>
#include <QWidget>
#include <functional>

class BusyRing;
class QColor;
class QEvent;
class QLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The frame of a document's form (a vendor bill's, a customer invoice's, a
// quotation's): the bar with SAVE (a ring stands in for it while it saves)
// and DISCARD, a scrolling body, and the fields every such form has: the
// number with its "Required", the document's date and its second date (each
// a button that opens a calendar), and the notes. The fields forward what
// is typed to the form's state (DocumentFormState) and show what it sets.
// The page is taken away once, with closed(true) after a save and
// closed(false) after a discard.
class DocumentFormPage : public QWidget {
    Q_OBJECT
public:
    // How far ahead of today the dates may be chosen.
    static constexpr int kYearsAhead = 5;

    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QLineEdit* numberField() const { return number_; }
    QLabel* numberError() const { return numberError_; }
    QPlainTextEdit* notesField() const { return notes_; }

    // How a form's pieces are named and behave where the forms differ.
    struct Look {
        const char* save;
        const char* discard;
        const char* number;
        const char* date;
        const char* secondDate;
        const char* secondDateIcon;
        const char* notes;
        // The calendars' names.
        const char* datePicker;
        const char* secondDatePicker;
        // The day the second date's calendar opens on, when it has none.
        int secondDateDaysAhead = 7;
        // While a save runs: SAVE is hidden (else disabled), DISCARD disabled.
        bool hideSaveWhileSaving = false;
        bool disableDiscardWhileSaving = false;
        bool flatDiscard = false;
        // SAVE in capitals.
        bool upperSave = false;
    };

Q_SIGNALS:
    // What the form reads as it opens (or again) arrived, or failed.
    void loaded();
    void saveFailed();
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    DocumentFormPage(const char* name, Look look, QWidget* parent);

    virtual DocumentFormState& form() = 0;
    const DocumentFormState& form() const { return const_cast<DocumentFormPage*>(this)->form(); }

    // The page's column: the bar, then the scrolling body; gives the body's
    // column. The bar's row takes more buttons at its end.
    QVBoxLayout* frame(int spacing);
    class QHBoxLayout* barRow() const { return bar_; }
    // The header's two columns: the number's caption, field and "Required"
    // with the partner's fields under them, beside the dates' captions and
    // buttons (each opens its calendar). The partner's fields are made by
    // makePartner after the number's and before the dates', in the order
    // Tab walks them.
    QLayout* makeHeader(QWidget* body, const std::function<LayoutBuilder::Column()>& makePartner);
    QLabel* numberCaption() const { return numberCaption_; }
    QLabel* dateCaption() const { return dateCaption_; }
    QLabel* secondDateCaption() const { return secondDateCaption_; }
    QPushButton* dateButton() const { return dateButton_; }
    QPushButton* secondDateButton() const { return secondDateButton_; }
    // The notes' caption and field, of that many lines of text and that much
    // room around them.
    QPlainTextEdit* makeNotes(QWidget* body, int lines, int margin);
    QLabel* notesCaption() const { return notesCaption_; }

    // The texts of the bar, "Required" and the notes' caption, then the header.
    void retranslateFrame();
    // The header's texts and the dates' buttons, as the state holds them.
    void showHeader();
    // What a failed check shows under the number ("Required").
    void showNumberCheck(const DocumentFormState::Check& check);
    void showSaving();
    // What the end of a read does: a failure is said.
    void sayLoadFailure(const DocumentScreenState::Outcome& outcome);
    // Stops a save: says the message, when there is one (in that colour when
    // it is given), then saveFailed().
    void refuseSave(const QString& message, const QColor& colour = {});
    // What the end of a save does: done, the message of saved (when given)
    // and the page taken away; else the error in failedText's words (in red)
    // and saveFailed().
    DocumentScreenState::Ended whenSaved(std::function<QString(const QString&)> failedText,
                                         std::function<QString()> saved = {});
    void pickDate(bool second);
    // Takes the page away, once.
    void finish(bool saved);

    // What DISCARD does: takes the page away.
    virtual void discard() { finish(false); }
    // The texts again as the language changes.
    virtual void retranslate() = 0;
    void changeEvent(QEvent* event) override;

private:
    QPushButton* makeDateButton(QWidget* body, bool second);

    Look look_;
    class QHBoxLayout* bar_ = nullptr;
    QPushButton* save_ = nullptr;
    BusyRing* savingRing_ = nullptr;
    QPushButton* discard_ = nullptr;
    QLabel* numberCaption_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLabel* numberError_ = nullptr;
    QLabel* dateCaption_ = nullptr;
    QLabel* secondDateCaption_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    QPushButton* secondDateButton_ = nullptr;
    QLabel* notesCaption_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    bool finished_ = false;
};
