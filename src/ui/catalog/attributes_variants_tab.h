#pragma once

#include "ui/catalog/product_form_tab.h"

class FlowLayout;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
struct ProductVariant;

// The second tab of the product template form: the attribute values to
// pick, a summary of the pick and a preview of the variants it generates.
class AttributesVariantsTab : public ProductFormTab {
    Q_OBJECT
public:
    // Above this many variants the preview scrolls inside kPreviewMaxHeight.
    static constexpr int kPreviewRowsUnscrolled = 10;
    static constexpr int kPreviewMaxHeight = 400;

    explicit AttributesVariantsTab(ProductFormContext& context, QWidget* parent = nullptr);

    QString title() const override;
    // The title as the tab bar shows it before the tab is made.
    static QString titleIn(const QObject* context);
    void showState() override;

    // The chip of a value of an attribute; null when none is shown.
    QPushButton* chip(const QString& attribute, const QString& value) const;
    QFrame* summaryBox() const { return summary_; }
    QFrame* previewCard() const { return preview_; }
    QScrollArea* previewScroll() const { return previewScroll_; }
    // The preview tiles, in variant order.
    QList<QFrame*> previewTiles() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void showAttributes();
    void showSummary();
    void showPreview();
    QFrame* previewTile(const ProductVariant& variant, QWidget* parent) const;

    QLabel* cardTitle_;
    QLabel* description_;
    QVBoxLayout* sections_;
    QFrame* summary_;
    QVBoxLayout* summaryLines_;
    QFrame* preview_;
    QLabel* previewTitle_;
    QLabel* previewNote_;
    QScrollArea* previewScroll_;
    QVBoxLayout* tiles_;
    bool stale_ = true;
};
