#include "ui/till/stock_override_seam.h"

#include "core/cloud_seams/machine_credentials.h"

namespace {

StockOverrideSeam::Prompt& installed()
{
    static StockOverrideSeam::Prompt prompt;
    return prompt;
}

}  // namespace

void StockOverrideSeam::install(Prompt prompt) { installed() = std::move(prompt); }

std::optional<QString> StockOverrideSeam::prompt(QWidget* screen, const QString& productName, double branchQuantity)
{
    if (!MachineCredentials::isEnrolled() || !installed()) return std::nullopt;
    return installed()(screen, productName, branchQuantity);
}
