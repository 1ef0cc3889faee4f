#pragma once

#include "core/settings/country_currency.h"

#include <QDialog>
#include <optional>

class QListWidget;
class QPushButton;

// The country choice of the settings screen: every country of the built-in
// list in its order, each with its flag, name, currency name and symbol; the
// current one highlighted and ticked. A tap chooses and closes; Cancel
// closes with no choice.
class CountryDialog : public QDialog {
    Q_OBJECT
public:
    CountryDialog(QWidget* parent, const std::optional<CountryCurrency>& current);

    // The country chosen, none when cancelled.
    static std::optional<CountryCurrency> choose(QWidget* parent, const std::optional<CountryCurrency>& current);

    QListWidget* list() const { return list_; }
    QPushButton* cancelButton() const { return cancel_; }
    std::optional<CountryCurrency> chosen() const { return chosen_; }

private:
    QListWidget* list_;
    QPushButton* cancel_;
    std::optional<CountryCurrency> chosen_;
};
