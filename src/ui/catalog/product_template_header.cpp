/*
 * Builds the head of the form and ties its widgets to the shared form state in both directions:
 * what the user enters is written into the state's fields as it happens, and showState() copies
 * the fields back into the widgets. The name and the two boxes listen to signals that only user
 * input raises, so filling them from the state neither writes back nor announces an edit. The
 * constructor sets no texts, so retranslate() must run before the head is shown.
 */
#include "ui/catalog/product_template_header.h"

#include "core/catalog/product_template_form_state.h"
#include "core/l10n/app_localizations.h"
#include "ui/catalog/product_image_box.h"
#include "ui/widgets/layout_builder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

ProductTemplateHeader::ProductTemplateHeader(ProductTemplateFormState& state, ImageStorageService& images,
                                             QWidget* parent)
    : QWidget(parent),
      state_(state),
      name_(new QLineEdit(this)),
      nameError_(new QLabel(this)),
      canBeSold_(new QCheckBox(this)),
      canBePurchased_(new QCheckBox(this)),
      imageBox_(new ProductImageBox(state, images, this))
{
    name_->setObjectName(QStringLiteral("productNameField"));
    name_->setProperty("role", QStringLiteral("productName"));
    nameError_->setObjectName(QStringLiteral("productNameError"));
    nameError_->setTextFormat(Qt::PlainText);
    nameError_->setProperty("role", QStringLiteral("error"));
    nameError_->hide();
    canBeSold_->setObjectName(QStringLiteral("canBeSoldBox"));
    canBePurchased_->setObjectName(QStringLiteral("canBePurchasedBox"));

    using namespace LayoutBuilder;
    Row{
        Stretched{Column{name_, nameError_, Row{canBeSold_, canBePurchased_, Stretch{1}}.spacing(24)}.spacing(4), 1},
        Aligned{imageBox_, Qt::AlignTop},
    }
        .margins(24, 16, 24, 4)
        .attachTo(this);

    connect(imageBox_, &ProductImageBox::edited, this, &ProductTemplateHeader::edited);
    // A new name is stored without edited(), and a visible error goes away at the first keystroke
    // until validate() is next called.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.fields().name = text;
        nameError_->hide();
    });
    connect(canBeSold_, &QCheckBox::clicked, this, [this](bool on) {
        state_.fields().canBeSold = on;
        Q_EMIT edited();
    });
    connect(canBePurchased_, &QCheckBox::clicked, this, [this](bool on) {
        state_.fields().canBePurchased = on;
        Q_EMIT edited();
    });
}

void ProductTemplateHeader::retranslate()
{
    name_->setPlaceholderText(AppLocalizations::in(this).productName());
    nameError_->setText(AppLocalizations::in(this).productNameRequired());
    canBeSold_->setText(AppLocalizations::in(this).productFormCanBeSold());
    canBePurchased_->setText(AppLocalizations::in(this).productFormCanBePurchased());
}

void ProductTemplateHeader::showState()
{
    const auto& f = state_.fields();
    // setText() moves the cursor to the end and clears the undo history, so a field that already
    // holds the name is left alone.
    if (name_->text() != f.name) name_->setText(f.name);
    canBeSold_->setChecked(f.canBeSold);
    canBePurchased_->setChecked(f.canBePurchased);
    imageBox_->showState();
}

bool ProductTemplateHeader::validate()
{
    // The state can be asked instead of the field, as every keystroke is stored there at once.
    const bool named = !state_.fields().name.isEmpty();
    nameError_->setVisible(!named);
    return named;
}
