#pragma once

#include "core/manufacturing/manufacturing_order_form_state.h"
#include "core/manufacturing/manufacturing_service.h"

#include <QFrame>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What a stored order shows above its fields, as two cards the screen lays
// out: its status ("statusCard", with the days it started and ended) and its
// product, variant and recipe ("orderProductCard").
class ManufacturingStoredOrderCards {
public:
    explicit ManufacturingStoredOrderCards(QWidget* parent);

    QFrame* statusCard() const { return statusCard_; }
    QFrame* productCard() const { return productCard_; }
    QLabel* statusChip() const { return statusChip_; }
    void setVisible(bool shown);
    void showOrder(const ManufacturingOrder& order);

private:
    QFrame* statusCard_ = nullptr;
    QLabel* statusChip_ = nullptr;
    QLabel* startedText_ = nullptr;
    QLabel* completedText_ = nullptr;
    QFrame* productCard_ = nullptr;
    QLabel* productName_ = nullptr;
    QLabel* variantName_ = nullptr;
    QLabel* bomName_ = nullptr;
};

// The raw materials a new order needs ("previewCard"): each with what it
// needs against what is on hand and a mark, under a heading with "Check
// materials", and a banner that says whether all are there.
class ManufacturingPreviewCard : public QFrame {
    Q_OBJECT
public:
    explicit ManufacturingPreviewCard(QWidget* parent);

    QPushButton* checkButton() const { return check_; }
    QLabel* banner() const { return banner_; }
    // Draws the preview's rows (nothing when it has none) and its banner.
    void showPreview(const ManufacturingService::Preview& preview);

private:
    void addRow(int row, const ManufacturingService::PreviewRow& line);

    QPushButton* check_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QLabel* banner_ = nullptr;
};

// A stored order's components ("componentsCard"): one tile each with its
// name and code, what it needs or took, and while not consumed what is on
// hand with an "OK" or "Insufficient" badge; "Refresh" in its heading.
class ManufacturingComponentsCard : public QFrame {
    Q_OBJECT
public:
    explicit ManufacturingComponentsCard(QWidget* parent);

    QPushButton* refreshButton() const { return refresh_; }
    std::vector<QWidget*> tiles() const;
    // Draws the tiles; the card shows only with some.
    void showComponents(const std::vector<ManufacturingOrderFormState::Component>& components);

private:
    QFrame* tile(const ManufacturingOrderFormState::Component& component);

    QPushButton* refresh_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};
