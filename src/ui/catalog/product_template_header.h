#pragma once

#include <QWidget>

class ImageStorageService;
class ProductImageBox;
class ProductTemplateFormState;
class QCheckBox;
class QLabel;
class QLineEdit;

// The head of the product template form: the name (required), whether the
// product can be sold and whether it can be purchased, and its picture at
// the end. Every edit goes into the form's state at once; a change of the
// two flags or of the picture is announced (edited), so that the tabs show it.
class ProductTemplateHeader : public QWidget {
    Q_OBJECT
public:
    ProductTemplateHeader(ProductTemplateFormState& state, ImageStorageService& images, QWidget* parent);

    void retranslate();
    void showState();
    // The name is required: shows its message when it is missing.
    bool validate();

    QLineEdit* nameField() const { return name_; }
    QLabel* nameError() const { return nameError_; }
    QCheckBox* canBeSoldBox() const { return canBeSold_; }
    QCheckBox* canBePurchasedBox() const { return canBePurchased_; }
    ProductImageBox* imageBox() const { return imageBox_; }

Q_SIGNALS:
    void edited();

private:
    ProductTemplateFormState& state_;
    QLineEdit* name_;
    QLabel* nameError_;
    QCheckBox* canBeSold_;
    QCheckBox* canBePurchased_;
    ProductImageBox* imageBox_;
};
