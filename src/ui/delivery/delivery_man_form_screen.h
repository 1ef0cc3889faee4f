#pragma once

#include "core/delivery/delivery_man.h"
#include "core/delivery/delivery_men_editor.h"

#include <QWidget>
#include <optional>

class BusyRing;
class FormField;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// Creates a delivery man, or edits the one it is given: name, identity and
// motorcycle numbers (all three required, checked when SAVE is pressed),
// phone, notes and the active switch. A page of the window's navigator, on
// a background of its own so that it also stands without the back-office
// frame. SAVE stores off the UI thread (a turning ring in its place), takes
// the page away, says saved() and closed(true) and shows the message over
// the window; DISCARD takes it away with closed(false), storing nothing. A
// failed save keeps the input and says why. A user without the right to
// manage delivery men sees the fields read-only, the identity number only
// by its last four characters, and no SAVE.
class DeliveryManFormScreen : public QWidget {
    Q_OBJECT
public:
    DeliveryManFormScreen(std::optional<DeliveryMan> man, DeliveryMenEditor& editor, QWidget* parent = nullptr);

    bool isEdit() const { return man_.has_value(); }
    bool isSaving() const { return saving_; }
    DeliveryMenEditor::Input input() const;

    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    BusyRing* savingRing() const { return ring_; }
    FormField* nameField() const { return name_; }
    FormField* identityNumberField() const { return identity_; }
    FormField* motorcycleNumberField() const { return motorcycle_; }
    FormField* phoneField() const { return phone_; }
    FormField* notesField() const { return notes_; }
    QCheckBox* activeSwitch() const { return active_; }
    QLabel* activeSubtitle() const { return activeSubtitle_; }

    // Runs what SAVE runs.
    void saveDeliveryMan();

Q_SIGNALS:
    void saved(const DeliveryMan& man);
    // The page was taken away: after a save (true) or a discard (false).
    void closed(bool saved);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildFields(QWidget* form);
    QFrame* buildActiveCard(QWidget* form);
    void retranslate();
    void setSaving(bool saving);
    void finish(bool saved);

    std::optional<DeliveryMan> man_;
    DeliveryMenEditor& editor_;
    bool saving_ = false;
    bool finished_ = false;

    QPushButton* save_;
    BusyRing* ring_;
    QPushButton* discard_;
    FormField* name_;
    FormField* identity_;
    FormField* motorcycle_;
    FormField* phone_;
    FormField* notes_;
    QCheckBox* active_;
    QLabel* activeIcon_;
    QLabel* activeSubtitle_;
};
