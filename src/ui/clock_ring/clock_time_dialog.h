#pragma once

#include "core/till/clock_time_choice.h"
#include "core/till/clock_time_selection.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// The timed-session dialog: the cashier picks the session's length, in
// hours or in minutes, and the number of persons, and sees the price. It
// ends with Cancel (none) or "Add & set up rings" (the selection). Its texts
// are fixed English in either language; the layout follows the direction.
//
// Threads: the UI thread. It stores nothing and calls no service.
class ClockTimeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Row { duration, persons };

    ClockTimeDialog(const QString& currencySymbol, const QString& productName, double hourlyRate,
                    QWidget* parent = nullptr);

    using QDialog::show;
    // Modal over parent until it is closed; the selection, or none when cancelled.
    static std::optional<ClockTimeSelection> show(QWidget* parent, const QString& currencySymbol,
                                                  const QString& productName, double hourlyRate);

    const ClockTimeChoice& choice() const { return choice_; }
    std::optional<ClockTimeSelection> selection() const { return selection_; }

    QPushButton* unitButton(ClockTimeChoice::Unit unit) const;
    QLineEdit* field(Row row) const;
    QPushButton* minusButton(Row row) const;
    QPushButton* plusButton(Row row) const;
    QLabel* durationLabel() const { return durationLabel_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* summaryLabel() const { return summary_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    struct Stepper {
        QPushButton* minus = nullptr;
        QLineEdit* field = nullptr;
        QPushButton* plus = nullptr;
    };
    QLayout* buildUnitRow();
    QLayout* buildTotalRow();
    QLayout* buildActions();
    QWidget* stepperRow(Row row, QLabel* label);
    const Stepper& stepper(Row row) const { return row == Row::duration ? duration_ : persons_; }
    void step(Row row, int by);
    void typed(Row row, const QString& text);
    void chooseUnit(ClockTimeChoice::Unit unit);
    void refresh();

    QString symbol_;
    double rate_;
    ClockTimeChoice choice_;
    std::optional<ClockTimeSelection> selection_;
    QPushButton* hours_ = nullptr;
    QPushButton* minutes_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    Stepper duration_;
    Stepper persons_;
    QLabel* total_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
};
