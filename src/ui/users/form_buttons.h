#pragma once

#include "ui/users/users_look.h"

#include <QString>
#include <QWidget>

class BusyRing;
class QPushButton;

// The foot of a form: Cancel and a raised save button that, while the form
// is saving, turns a small ring in place of its text, both disabled.
class FormButtons : public QWidget {
    Q_OBJECT
public:
    FormButtons(const QString& cancelText, const QString& saveText, UsersLook::Tone saveTone, QWidget* parent);

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }
    bool isBusy() const { return busy_; }
    void setBusy(bool busy);

private:
    QString saveText_;
    bool busy_ = false;
    QPushButton* cancel_;
    QPushButton* save_;
    BusyRing* ring_;
};
