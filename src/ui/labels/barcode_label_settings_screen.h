/*
 * Holds the state of the label defaults form and gives access to it. One optional copy of the
 * settings links the parts: loading fills it, the control handlers change it and saving reads it.
 * Callers reach the live widgets through the getters and can follow the background work with
 * isLoading and isSaving.
 */
#pragma once

#include "core/labels/barcode_label_settings.h"
#include "core/printing/network_printer.h"
#include "core/printing/system_printer.h"

#include <QWidget>
#include <optional>
#include <vector>

class BarcodeHeightSlider;
class BarcodeLabelService;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SegmentedChoice;

// The defaults of every label job: the label size, the barcode format and
// height, what the label shows, and how and on which printer labels print.
// Every control edits the screen's copy; nothing is stored before Save.
// Its texts are fixed English in either language.
//
// Threads: the UI thread; the load and the save run off it.
class BarcodeLabelSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // Keeps a reference to the service, which must outlive the screen and its running jobs.
    // Loading starts at once.
    explicit BarcodeLabelSettingsScreen(BarcodeLabelService& labels, QWidget* parent = nullptr);
    ~BarcodeLabelSettingsScreen() override;

    // True from construction until the load has either succeeded or failed.
    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_ > 0; }
    // Empty until a load succeeds; afterwards the values as edited, saved or not.
    const std::optional<BarcodeLabelSettings>& settingsCopy() const { return copy_; }

    SegmentedChoice* labelSizeChoice() const { return labelSize_; }
    QComboBox* formatBox() const { return format_; }
    BarcodeHeightSlider* heightSlider() const { return height_; }
    // The index runs from 0 to kContentCount - 1 and is not checked.
    QCheckBox* contentSwitch(int index) const { return switches_[index]; }
    SegmentedChoice* printMethodChoice() const { return method_; }
    SegmentedChoice* sourceChoice() const { return source_; }
    SegmentedChoice* printerTypeChoice() const { return type_; }
    QComboBox* osPrinterBox() const { return osPrinter_; }
    QComboBox* teskPrinterBox() const { return teskPrinter_; }
    QLabel* osPrinterNote() const { return osNote_; }
    QLabel* teskPrinterNote() const { return teskNote_; }
    QPushButton* saveButton() const { return save_; }
    QToolButton* saveAction() const { return saveAction_; }
    QLabel* failedText() const { return failed_; }

private:
    // Carries the results of one load from the worker to the UI thread in a single value.
    struct Loaded {
        BarcodeLabelSettings settings;
        std::vector<SystemPrinter> systemPrinters;
        std::vector<NetworkPrinter> teskPrinters;
    };
    QWidget* buildForm();
    QWidget* labelSettingsSection();
    QWidget* printingSettingsSection();
    void loadSettings();
    void loaded(const Loaded& values);
    void saveSettings();
    void showCopy();
    void fillPrinterBoxes();

    BarcodeLabelService& labels_;
    std::optional<BarcodeLabelSettings> copy_;
    std::vector<SystemPrinter> systemPrinters_;
    std::vector<NetworkPrinter> teskPrinters_;
    bool loading_ = true;
    // Number of saves still running.
    int saving_ = 0;
    // True only while showCopy sets the controls, so that the content switches do not write back.
    bool showing_ = false;

    QStackedWidget* pages_ = nullptr;
    QLabel* failed_ = nullptr;
    SegmentedChoice* labelSize_ = nullptr;
    QComboBox* format_ = nullptr;
    BarcodeHeightSlider* height_ = nullptr;
    QCheckBox* switches_[BarcodeLabelSettings::kContentCount] = {};
    SegmentedChoice* method_ = nullptr;
    SegmentedChoice* source_ = nullptr;
    SegmentedChoice* type_ = nullptr;
    // Holders of title, box and note for each source; showCopy shows the one that matches
    // printerSource.
    QWidget* osBox_ = nullptr;
    QWidget* teskBox_ = nullptr;
    QComboBox* osPrinter_ = nullptr;
    QComboBox* teskPrinter_ = nullptr;
    QLabel* osNote_ = nullptr;
    QLabel* teskNote_ = nullptr;
    QPushButton* save_ = nullptr;
    QToolButton* saveAction_ = nullptr;
};
