#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the account and journal forms share: the bar with Save and Cancel,
// a scrolling column of captioned fields, and the save that runs off the UI
// thread and then closes the page, telling the opener through saved(). A
// save that finds its record gone, or fails, shows "Error: " and why, and
// leaves the page open with everything as typed.
class LedgerFormPage : public QWidget {
    Q_OBJECT
public:
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool isSaving() const { return saving_; }

Q_SIGNALS:
    // The record was stored; the page closes.
    void saved();
    // A save ended without storing (the error is shown).
    void saveFailed();

protected:
    // Builds the bar and the empty column; the form adds its fields.
    LedgerFormPage(const QString& objectName, QWidget* parent);

    // The caption (named `captionName`), the input and, when given, its error line.
    QLabel* addField(QWidget* input, QLabel* error, const char* captionName);
    // A widget of its own in the column (a switch).
    void addRow(QWidget* row);
    // Ends the column: what follows is empty room.
    void endFields();
    QWidget* fieldsHost() const { return fields_; }

    // Runs `store` off the UI thread; it returns false when the record it
    // changes is gone, which shows `goneMessage`.
    void runSave(std::function<bool()> store, const QString& goneMessage);
    // The texts of Save and Cancel; a form adds its own after calling this.
    virtual void retranslate();
    void changeEvent(QEvent* event) override;

private:
    void fail(const QString& message);

    QPushButton* save_;
    QPushButton* cancel_;
    QWidget* fields_;
    QVBoxLayout* column_;
    bool saving_ = false;
};
