#pragma once

#include "core/cloud_sync/pos_inventory.h"

#include <QWidget>

class PosInventoryService;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The read-only diagnosis of the till's link to the cloud service: who the
// till is, its cloud operations by state, what the server last confirmed,
// the local records (protected and rebuildable) and the unresolved
// operations. Nothing on it changes data, retries an operation or contacts
// the server. It reads when it opens and on Re-read, off the UI thread.
//
// Threads: the UI thread.
class PosInventoryScreen : public QWidget {
    Q_OBJECT
public:
    explicit PosInventoryScreen(PosInventoryService& inventory, QWidget* parent = nullptr);
    ~PosInventoryScreen() override;

    bool isLoading() const { return loading_; }
    QToolButton* refreshButton() const { return refresh_; }
    // The value shown beside a label in a section; empty when not shown.
    QString valueOf(const QString& section, const QString& label) const;
    bool hasSection(const QString& section) const;

    void reload();

Q_SIGNALS:
    void loaded();

private:
    void build();
    void restyle();
    void showInventory(const PosInventory& inventory);
    void showError(const QString& message);

    PosInventoryService& inventory_;
    bool loading_ = false;
    QWidget* titleBar_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};
