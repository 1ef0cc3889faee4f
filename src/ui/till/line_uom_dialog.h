#pragma once

#include "core/common/json.h"

#include <QDialog>
#include <optional>
#include <vector>

class QListWidget;

// The unit chip of a cart line: the units of the line's unit category by
// name, the line's unit checked, bold and highlighted. A tap on a unit closes
// the dialog with that unit; "Cancel" without a choice.
class LineUomDialog : public QDialog {
    Q_OBJECT

public:
    LineUomDialog(const std::vector<Json>& units, std::optional<long long> currentUomId, QWidget* parent = nullptr);

    // Opens the dialog; the id of the unit chosen, or none.
    static std::optional<long long> choose(QWidget* parent, const std::vector<Json>& units,
                                           std::optional<long long> currentUomId);

    QListWidget* list() const { return list_; }
    const std::optional<long long>& choice() const { return choice_; }

private:
    QListWidget* list_;
    std::optional<long long> choice_;
};
