/*
 * Keeps the shared form context by reference, so it must outlive the tab.
 */
#include "ui/catalog/product_form_tab.h"

ProductFormTab::ProductFormTab(ProductFormContext& context, QWidget* parent) : QWidget(parent), context_(context) {}
