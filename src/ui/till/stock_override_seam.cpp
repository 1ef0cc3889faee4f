/*
 * Holds the one prompt of the process and calls it only on an enrolled till with a prompt
 * installed.
 */
#include "ui/till/stock_override_seam.h"

#include "core/cloud_seams/machine_credentials.h"

namespace {

StockOverrideSeam::Prompt& installedStockPrompt()
{
    // Built on first use, so it exists whenever install is called.
    static StockOverrideSeam::Prompt prompt;
    return prompt;
}

}  // namespace

void StockOverrideSeam::install(Prompt prompt) { installedStockPrompt() = std::move(prompt); }

std::optional<QString> StockOverrideSeam::prompt(QWidget* screen, const QString& productName, double branchQuantity)
{
    if (!MachineCredentials::isEnrolled() || !installedStockPrompt()) return std::nullopt;
    return installedStockPrompt()(screen, productName, branchQuantity);
}
