#pragma once

#include "core/catalog/product_template.h"
#include "core/labels/barcode_label.h"
#include "core/labels/barcode_label_settings.h"
#include "core/labels/label_document_requests.h"
#include "core/printing/network_printer.h"

#include <QByteArray>
#include <QWidget>
#include <optional>
#include <vector>

class BarcodeHeightSlider;
class BarcodeLabelService;
class LabelPagesView;
class PrintDialogs;
class PrintQueue;
class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SegmentedChoice;
class SettingsService;

// Prints the barcode labels of one product: the label as it will print,
// with this job's label size, copies, barcode height and content (the saved
// label settings are the start and stay as they are), printed through the
// print dialog or, when the settings say direct and thermal, as text to a
// network printer. A print that goes through closes the screen.
//
// Each change of the controls asks for a new document, made off the UI
// thread one at a time: only the newest request's document is kept (changes
// made while one is being made lead to one more, of the controls as they
// stand then), and a print always prints the document of the controls as
// they stand.
//
// Threads: the UI thread; documents are made on the shared pool, direct
// prints run on the print queue.
class BarcodeLabelPreviewScreen : public QWidget {
    Q_OBJECT
public:
    struct Services {
        BarcodeLabelService& labels;
        SettingsService& settings;
        PrintDialogs& dialogs;
        PrintQueue& printQueue;
    };

    BarcodeLabelPreviewScreen(Services services, ProductTemplate product, QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    // The newest document asked for has been made (or has failed).
    bool documentSettled() const { return requests_.isSettled(); }
    bool isPrinting() const { return printing_ > 0; }
    const QByteArray& document() const { return requests_.document(); }
    const std::optional<BarcodeLabelSettings>& settingsCopy() const { return copy_; }
    // What the labels say, once loaded.
    const std::optional<BarcodeLabel>& label() const { return label_; }
    int copies() const { return copies_; }

    LabelPagesView* preview() const { return preview_; }
    SegmentedChoice* labelSizeChoice() const { return labelSize_; }
    QPushButton* minusButton() const { return minus_; }
    QPushButton* plusButton() const { return plus_; }
    QLabel* copiesText() const { return copiesText_; }
    BarcodeHeightSlider* heightSlider() const { return height_; }
    QCheckBox* contentBox(int index) const { return boxes_[index]; }
    QPushButton* printButton() const { return print_; }
    QToolButton* printAction() const { return bar_.print; }
    QLabel* failedText() const { return failed_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Loaded {
        BarcodeLabelSettings settings;
        std::vector<NetworkPrinter> printers;
        BarcodeLabel label;
    };
    QWidget* buildTitleBar();
    QWidget* buildBody(QWidget* parent);
    QWidget* buildPrintBar();
    QWidget* buildControls();
    QLayout* buildCopies(QWidget* panel);
    QLayout* buildContentBoxes(QWidget* panel);
    void retranslate();
    void loadData();
    void loaded(const Loaded& values);
    void showCopy();
    // Asks for the document of the controls as they stand.
    void generatePdf();
    void startPdf();
    void printLabel();
    void printDocument(const QByteArray& pdf);
    void printed(bool ok);
    void failed(const QString& prefix, const QString& message);

    Services services_;
    ProductTemplate product_;
    std::optional<BarcodeLabelSettings> copy_;
    std::vector<NetworkPrinter> printers_;
    std::optional<BarcodeLabel> label_;
    int copies_ = 1;
    bool loading_ = true;
    LabelDocumentRequests requests_;
    int printing_ = 0;
    bool showing_ = false;

    // The title bar: back, the title, the print action.
    struct TitleBar {
        QLabel* title = nullptr;
        QToolButton* back = nullptr;
        QToolButton* print = nullptr;
    } bar_;
    QStackedWidget* pages_ = nullptr;
    QLabel* failed_ = nullptr;
    QStackedWidget* previewPages_ = nullptr;
    LabelPagesView* preview_ = nullptr;
    // The headings of the controls.
    struct Titles {
        QLabel* heading = nullptr;
        QLabel* size = nullptr;
        QLabel* copies = nullptr;
        QLabel* height = nullptr;
    } titles_;
    SegmentedChoice* labelSize_ = nullptr;
    QPushButton* minus_ = nullptr;
    QPushButton* plus_ = nullptr;
    QLabel* copiesText_ = nullptr;
    BarcodeHeightSlider* height_ = nullptr;
    QCheckBox* boxes_[BarcodeLabelSettings::kContentCount] = {};
    QPushButton* print_ = nullptr;
    QLabel* printText_ = nullptr;
};
