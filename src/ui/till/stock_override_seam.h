#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Where the selling screen asks for a manager's consent to sell a product
// that branch stock marks as sold out. The prompt gives the approver's
// e-mail, or none (no consent). The manager override dialog of an enrolled
// till installs itself here; until then the answer is none, at once, on
// every till, and on a till that is not enrolled it always is.
//
// Threads: the UI thread.
class StockOverrideSeam {
public:
    using Prompt =
        std::function<std::optional<QString>(QWidget* screen, const QString& productName, double branchQuantity)>;

    // An empty prompt restores the default.
    static void install(Prompt prompt);
    static std::optional<QString> prompt(QWidget* screen, const QString& productName, double branchQuantity);
};
