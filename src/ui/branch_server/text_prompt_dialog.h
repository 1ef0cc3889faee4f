#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// A question with one text field: a title, an optional explanation, the
// focused field with its label and hint, and Cancel / the answer's button.
// The answer is the field's text trimmed; its button is offered once the
// answer is not blank.
class TextPromptDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString explanation;  // none when empty
        QString fieldLabel;
        QString hint;
        QString acceptText;
    };

    TextPromptDialog(QWidget* parent, const Texts& texts);

    QString answer() const;
    QLineEdit* field() const { return field_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* acceptButton() const { return accept_; }

private:
    QLineEdit* field_;
    QPushButton* cancel_;
    QPushButton* accept_;
};
