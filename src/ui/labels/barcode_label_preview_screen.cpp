/*
 * Loads the label settings, the printers and the label's texts, then lets the user adjust a copy
 * of the settings, see the label as a PDF and print it. Control runs from loadData to loaded,
 * which fills the controls through showCopy and asks for the first document. From then on the
 * controls' handlers change copy_ or copies_ and call generatePdf, and startPdf makes and shows
 * the result. requests_ tells whether a finished document still matches the controls and remembers
 * a print asked for too early. copy_ and label_ stay empty until the load succeeds, and the code
 * that needs them returns at once.
 */
#include "ui/labels/barcode_label_preview_screen.h"

#include "core/common/async_run.h"
#include "core/common/log.h"
#include "core/l10n/app_localizations.h"
#include "core/labels/barcode_label_geometry.h"
#include "core/labels/barcode_label_service.h"
#include "core/labels/label_print_route.h"
#include "core/printing/pdf_pages.h"
#include "core/printing/print_dialogs.h"
#include "core/printing/print_queue.h"
#include "core/settings/settings_service.h"
#include "ui/labels/barcode_height_slider.h"
#include "ui/labels/label_pages_view.h"
#include "ui/labels/segmented_choice.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/busy_ring.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using L = AppLocalizations;
using namespace LayoutBuilder;

constexpr int kControlsHeight = 250;
const QColor kPreviewOrange(0xFFF57C00);
const QColor kPreviewRed(0xFFD32F2F);
const QColor kPreviewGreen(0xFF388E3C);

QLabel* previewHeading(QWidget* parent, int pixelSize)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

}  // namespace

// The pages are added in a fixed order, loading 0, failed 1 and body 2, because loadData and
// loaded select 0 and 2 by number. retranslate follows the last builder, as it writes to widgets
// from all of them, the print bar included.
BarcodeLabelPreviewScreen::BarcodeLabelPreviewScreen(Services services, ProductTemplate product, QWidget* parent)
    : QWidget(parent),
      services_(services),
      product_(std::move(product))
{
    setObjectName(QStringLiteral("barcodeLabelPreviewScreen"));
    QWidget* titleBar = buildTitleBar();
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(kPreviewOrange, pages_));
    failed_ = new QLabel(L::in(this).labelSettingsLoadFailed(), pages_);
    failed_->setObjectName(QStringLiteral("failedToLoadSettings"));
    failed_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(failed_);
    pages_->addWidget(buildBody(pages_));
    Column{titleBar, Stretched{pages_, 1}, buildPrintBar()}.noMargins().spacing(0).attachTo(this);
    retranslate();
    loadData();
}

QWidget* BarcodeLabelPreviewScreen::buildBody(QWidget* parent)
{
    auto* body = new QWidget(parent);
    // The preview: a ring until the first document is made, then its pages.
    previewPages_ = new QStackedWidget(body);
    // Page 0 of the preview. startPdf turns to page 1 with the first document and nothing turns
    // back, so the old pages stay in view while a changed label is being made.
    auto* previewSpinner = new QWidget(previewPages_);
    Column{Aligned{new BusyRing(kPreviewOrange, 32, previewSpinner), Qt::AlignCenter}}.attachTo(previewSpinner);
    previewPages_->addWidget(previewSpinner);
    auto* card = new QFrame(previewPages_);
    card->setProperty("surface", QStringLiteral("card"));
    preview_ = new LabelPagesView(card);
    Column{preview_}.margins(8, 8, 8, 8).attachTo(card);
    previewPages_->addWidget(card);
    Column{Stretched{previewPages_, 1}, buildControls()}.margins(16, 12, 16, 12).spacing(12).attachTo(body);
    return body;
}

QWidget* BarcodeLabelPreviewScreen::buildPrintBar()
{
    auto* bottom = new QWidget(this);
    print_ = new QPushButton(bottom);
    print_->setObjectName(QStringLiteral("printLabelButton"));
    print_->setCursor(Qt::PointingHandCursor);
    print_->setMinimumHeight(44);
    print_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; font-weight: bold; }"
                       "QPushButton:hover { background: %2; }")
            .arg(kPreviewOrange.name(), kPreviewOrange.darker(110).name()));
    // The icon and the text in a row of their own, which follows the direction.
    auto* printIcon = MaterialIcons::label(print_, QStringLiteral("print"), 20, Qt::white);
    // Mouse events pass through the icon and the text to the button below, so presses and hovering
    // work over its whole area.
    printIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    printText_ = previewHeading(print_, 15);
    printText_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    printText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    Row{Stretch{}, printIcon, printText_, Stretch{}}.margins(12, 0, 12, 0).spacing(8).attachTo(print_);
    connect(print_, &QPushButton::clicked, this, &BarcodeLabelPreviewScreen::printLabel);
    Row{print_}.margins(16, 8, 16, 12).attachTo(bottom);
    return bottom;
}

QWidget* BarcodeLabelPreviewScreen::buildTitleBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("labelPreviewBar"));
    bar->setStyleSheet(
        QStringLiteral("QFrame#labelPreviewBar { background: palette(highlight); }"
                       "QFrame#labelPreviewBar QLabel { color: palette(highlighted-text); }"
                       // The bar's icons are white: a focused or hovered button stays on the bar's colour.
                       "QFrame#labelPreviewBar QToolButton { background: transparent; border: none;"
                       " border-radius: 4px; padding: 2px; }"
                       "QFrame#labelPreviewBar QToolButton:focus, QFrame#labelPreviewBar QToolButton:hover"
                       " { background: rgba(255, 255, 255, 51); }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    bar_.back = new QToolButton(bar);
    bar_.back->setObjectName(QStringLiteral("backButton"));
    bar_.back->setAutoRaise(true);
    bar_.back->setIconSize(QSize(22, 22));
    connect(bar_.back, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    row->addWidget(bar_.back);
    bar_.title = previewHeading(bar, 18);
    row->addWidget(bar_.title, 1);
    bar_.print = new QToolButton(bar);
    bar_.print->setObjectName(QStringLiteral("printAction"));
    bar_.print->setAutoRaise(true);
    bar_.print->setIcon(MaterialIcons::icon(QStringLiteral("print"), 22, Qt::white));
    bar_.print->setIconSize(QSize(22, 22));
    bar_.print->setToolTip(L::in(this).print());
    bar_.print->setAccessibleName(L::in(this).print());
    connect(bar_.print, &QToolButton::clicked, this, &BarcodeLabelPreviewScreen::printLabel);
    row->addWidget(bar_.print);
    return bar;
}

QWidget* BarcodeLabelPreviewScreen::buildControls()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("labelControls"));
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(kControlsHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = new QFrame(scroll);
    panel->setProperty("surface", QStringLiteral("card"));
    titles_.heading = previewHeading(panel, 16);
    auto* rule = new QFrame(panel);
    rule->setProperty("surface", QStringLiteral("divider"));
    titles_.size = previewHeading(panel, 13);
    labelSize_ = SegmentedChoice::labelSizes(panel);
    connect(labelSize_, &SegmentedChoice::chosen, this, [this](const QString& v) {
        if (!copy_) return;
        copy_->labelSize = v;
        generatePdf();
    });
    titles_.copies = previewHeading(panel, 13);
    QLayout* copies = buildCopies(panel);
    titles_.height = previewHeading(panel, 13);
    height_ = new BarcodeHeightSlider(panel);
    // setPercent does not send changed, so this handler needs no look at showing_ as the content
    // boxes do.
    connect(height_, &BarcodeHeightSlider::changed, this, [this](int percent) {
        if (!copy_) return;
        copy_->barcodeHeightPercent = percent;
        generatePdf();
    });
    Column{
        titles_.heading,
        rule,
        Row{
            Stretched{Column{titles_.size, labelSize_, Stretch{}}.spacing(4), 1},
            Stretched{Column{titles_.copies, copies, Stretch{}}.spacing(4), 1},
        }
            .spacing(24),
        titles_.height,
        height_,
        buildContentBoxes(panel),
        Stretch{},
    }
        .margins(16, 10, 16, 10)
        .spacing(6)
        .attachTo(panel);
    scroll->setWidget(panel);
    return scroll;
}

QLayout* BarcodeLabelPreviewScreen::buildCopies(QWidget* panel)
{
    const QColor ink = palette().color(QPalette::Text);
    minus_ = new QPushButton(MaterialIcons::icon(QStringLiteral("remove"), 18, ink), {}, panel);
    minus_->setObjectName(QStringLiteral("copiesMinus"));
    minus_->setProperty("flat", true);
    minus_->setAccessibleName(QStringLiteral("-"));
    plus_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), 18, ink), {}, panel);
    plus_->setObjectName(QStringLiteral("copiesPlus"));
    plus_->setProperty("flat", true);
    plus_->setAccessibleName(QStringLiteral("+"));
    copiesText_ = previewHeading(panel, 16);
    copiesText_->setObjectName(QStringLiteral("copiesText"));
    copiesText_->setAlignment(Qt::AlignCenter);
    copiesText_->setMinimumWidth(40);
    // From 2 copies a click gives 1, and showCopy then disables the button; the test keeps this
    // handler from taking the count below 1 in any case.
    connect(minus_, &QPushButton::clicked, this, [this] {
        if (copies_ <= 1) return;
        --copies_;
        showCopy();
        generatePdf();
    });
    connect(plus_, &QPushButton::clicked, this, [this] {
        ++copies_;
        showCopy();
        generatePdf();
    });
    return Row{minus_, copiesText_, plus_, Stretch{}}.make();
}

QLayout* BarcodeLabelPreviewScreen::buildContentBoxes(QWidget* panel)
{
    auto* boxes = new QHBoxLayout;
    // Box i stands for content(i) here, in showCopy and in the texts that retranslate gives it, so
    // the order must be the same in all three places.
    for (int i = 0; i < BarcodeLabelSettings::kContentCount; ++i) {
        boxes_[i] = new QCheckBox(panel);
        boxes_[i]->setObjectName(QStringLiteral("contentBox%1").arg(i));
        connect(boxes_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // toggled is also sent for setChecked, so showing_ keeps showCopy from passing for the
            // user. Without it, loading settings with three contents on would ask for a document
            // three times before loaded asks for its own.
            if (!copy_ || showing_) return;
            copy_->content(i) = on;
            generatePdf();
        });
        boxes->addWidget(boxes_[i]);
    }
    boxes->addStretch(1);
    return boxes;
}

void BarcodeLabelPreviewScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        retranslate();
        LeadingAlignment::apply(this);
    }
    QWidget::changeEvent(event);
}

void BarcodeLabelPreviewScreen::retranslate()
{
    const L& t = L::in(this);
    bar_.title->setText(t.printLabel());
    printText_->setText(t.printLabel());
    // The button's own text is empty because the words sit in a child label, so assistive tools
    // need the name set here.
    print_->setAccessibleName(printText_->text());
    titles_.heading->setText(t.labelSettings());
    titles_.size->setText(t.labelSize());
    titles_.copies->setText(t.copies());
    titles_.height->setText(t.barcodeSize());
    boxes_[0]->setText(t.barcodeHash());
    boxes_[1]->setText(t.company());
    boxes_[2]->setText(t.supplierFormPhone());
    boxes_[3]->setText(t.product());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Back points to the side where reading starts: right in a right-to-left layout, left
    // otherwise. The icon is picked by name, which is why a change of direction also has to come
    // through here.
    bar_.back->setIcon(
        MaterialIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 22, Qt::white));
    bar_.back->setToolTip(t.back());
}

// Collects everything in one Loaded value that is handed over whole, so the screen does not hold
// settings without a label. The work gets pointers to two services and a copy of the product, and
// does not touch this widget.
void BarcodeLabelPreviewScreen::loadData()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    AsyncRun::run(
        this,
        [labels = &services_.labels, settings = &services_.settings, product = product_] {
            Loaded values;
            values.settings = labels->getLabelSettings();
            values.printers = labels->getTeskPrinters();
            values.label.companyName = settings->getBusinessName();
            values.label.companyPhone = settings->getBusinessPhone();
            values.label.currencySymbol = settings->getCurrencySymbol();
            // A missing barcode and an empty one both end the load as a failure: the error page is
            // shown, and copy_ and label_ stay empty, so nothing can be made or printed.
            if (!product.barcode || product.barcode->isEmpty())
                throw PosError(QStringLiteral("Product has no barcode"));
            values.label.barcode = *product.barcode;
            values.label.productName = product.name;
            values.label.price = product.listPrice;
            return values;
        },
        [this](const Loaded& values) { loaded(values); },
        [this](const QString& message) {
            loading_ = false;
            pages_->setCurrentWidget(failed_);
            failed(L::in(this).errorPrefix(), message);
        });
}

// copy_ and label_ must be set before the calls below, since showCopy returns without the first
// and generatePdf without either. The controls are filled before page 2 comes into view.
void BarcodeLabelPreviewScreen::loaded(const Loaded& values)
{
    copy_ = values.settings;
    printers_ = values.printers;
    label_ = values.label;
    loading_ = false;
    showCopy();
    pages_->setCurrentIndex(2);
    LeadingAlignment::apply(this);
    generatePdf();
}

// Writes the state to the controls and never back. A stored height of 52 puts the slider at 50 %,
// while copy_ keeps 52, and the documents use it, until the user moves the slider.
void BarcodeLabelPreviewScreen::showCopy()
{
    if (!copy_) return;
    showing_ = true;
    labelSize_->setValue(copy_->labelSize);
    copiesText_->setText(QString::number(copies_));
    minus_->setEnabled(copies_ > 1);
    height_->setPercent(copy_->barcodeHeightPercent);
    for (int i = 0; i < BarcodeLabelSettings::kContentCount; ++i) boxes_[i]->setChecked(copy_->content(i));
    showing_ = false;
}

void BarcodeLabelPreviewScreen::generatePdf()
{
    if (!copy_ || !label_) return;
    // One document is made at a time; changes meanwhile make one more, of
    // the controls as they stand then.
    if (requests_.request()) startPdf();
}

// Fixes the settings, the page size and the number of copies at the start, so a result is shown
// with the values it was made from. If the user presses plus twice while the document for 1 copy
// is being made, that one is not shown and a single run for 3 copies follows.
void BarcodeLabelPreviewScreen::startPdf()
{
    const int request = requests_.start();
    const BarcodeLabelSettings settings = *copy_;
    const BarcodeLabelGeometry geometry = BarcodeLabelGeometry::of(settings.labelSize, settings.barcodeHeightPercent);
    AsyncRun::run(
        this,
        [labels = &services_.labels, label = *label_, copies = copies_, settings] {
            return labels->generateLabelPdf(label, copies, settings);
        },
        [this, request, geometry, copies = copies_](const QByteArray& pdf) {
            if (!requests_.made(request, pdf)) {
                startPdf();
                return;
            }
            preview_->setDocument(pdf, copies, QSizeF(geometry.pageWidth, geometry.pageHeight));
            previewPages_->setCurrentIndex(1);
            // Only a document that still matches the controls gets this far, so a waiting print
            // does not receive an outdated label.
            if (requests_.takePrint()) printDocument(pdf);
        },
        [this, request](const QString& message) {
            // A failure is reported only when nothing newer is wanted; otherwise the message would
            // concern a label the user has already changed.
            if (!requests_.failed(request)) {
                startPdf();
                return;
            }
            if (requests_.takePrint()) {
                failed(L::in(this).labelPreviewErrorPrinting(), message);
                return;
            }
            failed(L::in(this).labelPreviewErrorGeneratingPdf(), message);
        });
}

// Both print buttons lead here. The route worked out from the settings and the printers ends in
// one of three ways: an error message, a direct job to a network printer, or the PDF through the
// print dialog.
void BarcodeLabelPreviewScreen::printLabel()
{
    if (!copy_ || !label_) return;
    const LabelPrintRoute route = LabelPrintRoute::of(*copy_, printers_);
    if (!route.error.isEmpty()) {
        failed(L::in(this).labelPreviewErrorPrinting(), route.error);
        return;
    }
    if (route.direct) {
        // A count, not a flag: nothing here stops a second press while a job runs, and two jobs
        // bring it to 2. Each job takes off its own one, whether it succeeds or fails.
        ++printing_;
        const NetworkPrinter printer = *route.printer;
        // The job has its own copies of the label, the settings and the printer, so a control
        // moved after the press does not alter it.
        AsyncRun::onPool(
            services_.printQueue.pool(), this,
            [labels = &services_.labels, label = *label_, copies = copies_, settings = *copy_, printer] {
                return labels->printLabelDirect(label, copies, printer.ipAddress, printer.port, settings);
            },
            [this](bool ok) {
                --printing_;
                printed(ok);
            },
            [this](const QString& message) {
                --printing_;
                failed(L::in(this).labelPreviewErrorPrinting(), message);
            });
        return;
    }
    // The document of the controls as they stand: when a newer one is
    // being made (or the last one failed), it is made and then printed.
    if (requests_.isCurrent()) {
        printDocument(requests_.document());
        return;
    }
    // The wish to print stays in requests_ until startPdf collects it with takePrint, after
    // success and failure alike.
    if (requests_.printWhenMade()) generatePdf();
}

// Both callers hand over a document that matches the controls, so the page size can be worked out
// afresh from copy_. copy_ and label_ must be set, which holds once a document exists.
void BarcodeLabelPreviewScreen::printDocument(const QByteArray& pdf)
{
    ++printing_;
    const BarcodeLabelGeometry g = BarcodeLabelGeometry::of(copy_->labelSize, copy_->barcodeHeightPercent);
    ReceiptPageFormat page;
    page.width = g.pageWidth;
    page.height = g.pageHeight;
    services_.dialogs.print(this, {pdf, QStringLiteral("Label-") + label_->barcode, page},
                            [this](const PrintDialogs::Result& result) {
                                // The count falls before printed is called, as that may take this
                                // screen off the navigator.
                                --printing_;
                                if (result.outcome == PrintDialogs::Outcome::Failed)
                                    Log::fail(QStringLiteral("Error printing label PDF: ") + result.error);
                                printed(result.outcome == PrintDialogs::Outcome::Printed);
                            });
}

void BarcodeLabelPreviewScreen::printed(bool ok)
{
    // A dismissed dialog or a failed direct print says nothing: the log has it.
    if (!ok) return;
    // The message belongs to the window because the screen may be popped straight after; failed
    // puts its message on the screen itself, which stays.
    QWidget* host = window();
    SnackBar::showColored(host, L::in(host).labelPreviewPrinted(), kPreviewGreen);
    if (Navigator* navigator = Navigator::of(this)) {
        // The user may have opened another screen while the job ran; popping without this test
        // would close that one instead.
        if (navigator->top() == this) navigator->pop();
    }
}

// Prefix and message are joined as they stand, so any colon or space between them has to come with
// the texts.
void BarcodeLabelPreviewScreen::failed(const QString& prefix, const QString& message)
{
    SnackBar::showColored(this, prefix + message, kPreviewRed);
}
