/*
 * Builds a form for the label defaults and moves values between the label service and the
 * controls. The constructor makes the widgets first and then calls loadSettings, which reads the
 * settings and both printer lists off the UI thread; loaded stores them, fills the printer boxes
 * and lets showCopy set the controls. From then on the handlers write the user's choices into
 * copy_, and saveSettings hands a snapshot of it to the service. Until a load succeeds copy_ is
 * empty, and the handlers and saveSettings do nothing.
 */
#include "ui/labels/barcode_label_settings_screen.h"

#include "core/common/async_run.h"
#include "core/l10n/app_localizations.h"
#include "core/labels/barcode_label_service.h"
#include "ui/labels/barcode_height_slider.h"
#include "ui/labels/segmented_choice.h"
#include "ui/settings/settings_widgets.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using SW = SettingsWidgets;

// Pairs of shown text and stored value: "EAN-13" is what the user reads, "EAN13" is what goes into
// barcodeFormat. showCopy finds the entry by the second part, so changing a stored value here
// leaves settings saved with the old one without a match.
const std::vector<std::pair<QString, QString>>& labelFormats()
{
    static const std::vector<std::pair<QString, QString>> formats = {
        {QStringLiteral("CODE128"), QStringLiteral("CODE128")},
        {QStringLiteral("EAN-13"), QStringLiteral("EAN13")},
        {QStringLiteral("EAN-8"), QStringLiteral("EAN8")},
        {QStringLiteral("CODE39"), QStringLiteral("CODE39")},
        {QStringLiteral("CODE93"), QStringLiteral("CODE93")}};
    return formats;
}

// Hands back two things: the card as the result, and through body the card's own column, already
// holding the heading and divider, to which the caller adds its rows.
QFrame* labelSettingsCard(QWidget* parent, const QString& icon, const QColor& colour, const QString& title,
                          QVBoxLayout*& body)
{
    auto* card = new QFrame(parent);
    card->setProperty("surface", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->addWidget(SW::icon(card, icon, 22, colour));
    head->addWidget(SW::heading(card, title, 17), 1);
    column->addLayout(head);
    column->addWidget(SW::divider(card));
    body = column;
    return card;
}

QLabel* fieldTitle(QWidget* parent, const QString& text) { return SW::heading(parent, text, 14); }

}  // namespace

BarcodeLabelSettingsScreen::BarcodeLabelSettingsScreen(BarcodeLabelService& labels, QWidget* parent)
    : QWidget(parent),
      labels_(labels)
{
    setObjectName(QStringLiteral("barcodeLabelSettingsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title bar's save action.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 10, 20, 0);
    bar->addWidget(SW::heading(this, AppLocalizations::in(this).barcodeLabelSettings(), 20), 1);
    saveAction_ = new QToolButton(this);
    saveAction_->setObjectName(QStringLiteral("saveSettingsAction"));
    saveAction_->setIcon(MaterialIcons::icon(QStringLiteral("save"), 22, SW::kBlue));
    saveAction_->setIconSize(QSize(22, 22));
    saveAction_->setToolTip(AppLocalizations::in(this).saveSettings());
    saveAction_->setAccessibleName(AppLocalizations::in(this).saveSettings());
    saveAction_->setAutoRaise(true);
    connect(saveAction_, &QToolButton::clicked, this, &BarcodeLabelSettingsScreen::saveSettings);
    bar->addWidget(saveAction_);
    column->addLayout(bar);

    // The order of adding fixes the page numbers used later: loadSettings shows 0 for loading and
    // loaded shows 2 for the form, so a page put in between must change those calls too. The
    // failure page is reached by its pointer.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(ListPages::loading(SW::kBlue, pages_));
    failed_ = SW::label(pages_, AppLocalizations::in(this).labelSettingsLoadFailed());
    failed_->setObjectName(QStringLiteral("failedToLoadSettings"));
    failed_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(failed_);
    // buildForm parents its scroll area to pages_, so the stack has to exist by now.
    pages_->addWidget(buildForm());
    column->addWidget(pages_, 1);
    // Comes last because the load works on pages_ and its result fills controls that buildForm has
    // to have created.
    loadSettings();
}

BarcodeLabelSettingsScreen::~BarcodeLabelSettingsScreen() = default;

QWidget* BarcodeLabelSettingsScreen::buildForm()
{
    auto* scroll = new QScrollArea(pages_);
    // The content follows the viewport's width, which matters as the horizontal bar is off: a form
    // kept at a wider size of its own could not be scrolled sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(16);
    column->addWidget(labelSettingsSection());
    column->addWidget(printingSettingsSection());
    save_ = new QPushButton(MaterialIcons::icon(QStringLiteral("save"), 18, Qt::white),
                            AppLocalizations::in(this).saveSettings(), content);
    save_->setObjectName(QStringLiteral("saveSettingsButton"));
    save_->setCursor(Qt::PointingHandCursor);
    connect(save_, &QPushButton::clicked, this, &BarcodeLabelSettingsScreen::saveSettings);
    column->addWidget(save_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget* BarcodeLabelSettingsScreen::labelSettingsSection()
{
    QVBoxLayout* body = nullptr;
    QFrame* card =
        labelSettingsCard(this, QStringLiteral("label"), SW::kOrange, AppLocalizations::in(this).labelSettings(), body);

    body->addWidget(fieldTitle(card, AppLocalizations::in(this).labelSettingsDefaultSize()));
    labelSize_ = SegmentedChoice::labelSizes(card);
    // The controls exist before the settings do, so this handler and those below test copy_ before
    // writing to it.
    connect(labelSize_, &SegmentedChoice::chosen, this, [this](const QString& v) {
        if (copy_) copy_->labelSize = v;
    });
    body->addWidget(labelSize_);

    body->addWidget(fieldTitle(card, AppLocalizations::in(this).labelSettingsBarcodeFormat()));
    format_ = new QComboBox(card);
    format_->setObjectName(QStringLiteral("barcodeFormat"));
    for (const auto& [text, value] : labelFormats()) format_->addItem(text, value);
    // activated comes only from a choice by the user, not from setCurrentIndex, so showCopy can
    // set the box without this handler writing to the copy.
    connect(format_, &QComboBox::activated, this, [this](int index) {
        const QString value = format_->itemData(index).toString();
        if (copy_ && !value.isEmpty()) copy_->barcodeFormat = value;
    });
    body->addWidget(format_);

    body->addWidget(fieldTitle(card, AppLocalizations::in(this).barcodeSize()));
    height_ = new BarcodeHeightSlider(card);
    connect(height_, &BarcodeHeightSlider::changed, this, [this](int percent) {
        if (copy_) copy_->barcodeHeightPercent = percent;
    });
    body->addWidget(height_);

    body->addWidget(SW::divider(card));
    body->addWidget(fieldTitle(card, AppLocalizations::in(this).labelSettingsContent()));
    // Row i of this table labels the switch that edits content(i), so the order must match that
    // index. The table has four rows, and kContentCount must not exceed that.
    const std::pair<const char*, const char*> switches[4] = {
        {"Show Barcode Number", "Display barcode digits under barcode"},
        {"Show Company Name", "Display company name on label"},
        {"Show Company Phone", "Display company phone on label"},
        {"Show Product Name", "Display product name on label"}};
    for (int i = 0; i < BarcodeLabelSettings::kContentCount; ++i) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(SW::heading(card, QString::fromLatin1(switches[i].first), 14));
        texts->addWidget(SW::label(card, QString::fromLatin1(switches[i].second), "secondary"));
        row->addLayout(texts, 1);
        switches_[i] = new QCheckBox(card);
        switches_[i]->setObjectName(QStringLiteral("contentSwitch%1").arg(i));
        switches_[i]->setAccessibleName(QString::fromLatin1(switches[i].first));
        connect(switches_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // toggled fires for setChecked as well as for a click. showing_ marks the changes that
            // showCopy makes itself, so only those of the user reach the copy.
            if (!copy_ || showing_) return;
            copy_->content(i) = on;
        });
        row->addWidget(switches_[i], 0, Qt::AlignVCenter);
        body->addLayout(row);
    }
    return card;
}

QWidget* BarcodeLabelSettingsScreen::printingSettingsSection()
{
    QVBoxLayout* body = nullptr;
    QFrame* card = labelSettingsCard(this, QStringLiteral("print"), SW::kBlue,
                                     AppLocalizations::in(this).labelSettingsPrinting(), body);

    body->addWidget(fieldTitle(card, AppLocalizations::in(this).labelSettingsPrintMethod()));
    method_ = new SegmentedChoice(QStringLiteral("printMethod"),
                                  {{QStringLiteral("pdf"), AppLocalizations::in(this).labelSettingsPdfPreview()},
                                   {QStringLiteral("direct"), AppLocalizations::in(this).labelSettingsDirectPrint()}},
                                  card);
    // The stored values are the keys "pdf" and "direct"; the localized texts are only for show, so
    // the saved setting does not depend on the language.
    connect(method_, &SegmentedChoice::chosen, this, [this](const QString& v) {
        if (copy_) copy_->defaultPrintMethod = v;
    });
    body->addWidget(method_);

    body->addWidget(fieldTitle(card, AppLocalizations::in(this).labelSettingsPrinterSource()));
    source_ = new SegmentedChoice(QStringLiteral("printerSource"),
                                  {{QStringLiteral("os"), AppLocalizations::in(this).labelSettingsOsPrinters()},
                                   {QStringLiteral("tesk"), AppLocalizations::in(this).labelSettingsTeskPrinters()}},
                                  card);
    connect(source_, &SegmentedChoice::chosen, this, [this](const QString& v) {
        if (!copy_) return;
        // A printer of one source is never taken for one of the other.
        copy_->printerSource = v;
        copy_->defaultPrinterId.reset();
        // Brings the form in line with the new source: the matching printer box appears, the other
        // hides, and both go back to entry 0 because the default was just cleared.
        showCopy();
    });
    body->addWidget(source_);

    body->addWidget(fieldTitle(card, AppLocalizations::in(this).printerType()));
    type_ = new SegmentedChoice(QStringLiteral("printerType"),
                                {{QStringLiteral("standard"), AppLocalizations::in(this).labelSettingsStandard()},
                                 {QStringLiteral("thermal"), AppLocalizations::in(this).labelSettingsThermal()}},
                                card);
    connect(type_, &SegmentedChoice::chosen, this, [this](const QString& v) {
        if (copy_) copy_->printerType = v;
    });
    body->addWidget(type_);

    // Makes one printer chooser with its title and note, and sets the caller's box and note
    // pointers through the reference parameters. The holder is returned so that showCopy can hide
    // the whole group at once.
    const auto printerBox = [this, card, body](const QString& title, const char* name, QComboBox*& box, QLabel*& note,
                                               const QString& noneText) {
        auto* holder = new QWidget(card);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(fieldTitle(holder, title));
        box = new QComboBox(holder);
        box->setObjectName(QString::fromLatin1(name));
        box->setPlaceholderText(AppLocalizations::in(this).labelSettingsSelectPrinter());
        column->addWidget(box);
        note = SW::label(holder, noneText, "secondary");
        column->addWidget(note);
        // Captures the value of the box pointer, not the reference parameter, so the handler stays
        // valid after this lambda has returned.
        connect(box, &QComboBox::activated, this, [this, box](int index) {
            if (!copy_) return;
            const QVariant data = box->itemData(index);
            // The "none" entry carries a null QVariant and clears the default; other entries store
            // their data as text. Both boxes write the same field, which is why a change of source
            // has to reset it.
            copy_->defaultPrinterId = data.isNull() ? std::nullopt : std::optional<QString>(data.toString());
        });
        body->addWidget(holder);
        return holder;
    };
    osBox_ = printerBox(AppLocalizations::in(this).labelSettingsDefaultOsPrinter(), "osPrinter", osPrinter_, osNote_,
                        AppLocalizations::in(this).labelSettingsNoSystemPrinters());
    teskBox_ = printerBox(AppLocalizations::in(this).labelSettingsDefaultTeskPrinter(), "teskPrinter", teskPrinter_,
                          teskNote_, AppLocalizations::in(this).labelSettingsNoTeskPrinters());
    return card;
}

// Reads settings and printers in one job, so the form appears with all three or not at all. On
// failure copy_ stays empty and the failure page replaces the spinner.
void BarcodeLabelSettingsScreen::loadSettings()
{
    loading_ = true;
    pages_->setCurrentIndex(0);
    // The worker captures the service by reference and not the screen, so it touches no widget;
    // the service must outlive the job. The two callbacks do the work on the screen.
    AsyncRun::run(
        this,
        [&labels = labels_] {
            Loaded values;
            values.settings = labels.getLabelSettings();
            values.systemPrinters = labels.getSystemPrinters();
            values.teskPrinters = labels.getTeskPrinters();
            return values;
        },
        [this](const Loaded& values) { loaded(values); },
        [this](const QString& message) {
            loading_ = false;
            pages_->setCurrentWidget(failed_);
            SnackBar::showColored(this, AppLocalizations::in(this).errorLoadingSettings(message), SW::kRed);
        });
}

void BarcodeLabelSettingsScreen::loaded(const Loaded& values)
{
    copy_ = values.settings;
    systemPrinters_ = values.systemPrinters;
    teskPrinters_ = values.teskPrinters;
    // Has to run before showCopy, which selects the default printer by searching the entries added
    // here.
    fillPrinterBoxes();
    showCopy();
    loading_ = false;
    pages_->setCurrentIndex(2);
    LeadingAlignment::apply(this);
}

// Rebuilds both boxes from the lists. Entry 0 is the "none" choice in each, and showCopy relies on
// that position when there is no default.
void BarcodeLabelSettingsScreen::fillPrinterBoxes()
{
    osPrinter_->clear();
    osPrinter_->addItem(AppLocalizations::in(this).labelSettingsNoneShowDialog(), QVariant());
    // A system printer is identified by its name, so the name serves as both text and data.
    for (const auto& p : systemPrinters_) osPrinter_->addItem(p.name, p.name);
    osNote_->setVisible(systemPrinters_.empty());
    teskPrinter_->clear();
    teskPrinter_->addItem(AppLocalizations::in(this).labelSettingsNoneFirstAvailable(), QVariant());
    for (const auto& p : teskPrinters_) {
        // Ids are kept as text because defaultPrinterId is a string for either source: the number
        // 7 becomes "7", which findData can then compare with the stored default.
        const QString id = p.id ? QString::number(*p.id) : QString();
        teskPrinter_->addItem(p.name + QStringLiteral(" (") + p.ipAddress + QLatin1Char(')'), id);
    }
    teskNote_->setVisible(teskPrinters_.empty());
}

// Sets the controls from copy_, never the other way round. It runs after a load and again when the
// printer source changes.
void BarcodeLabelSettingsScreen::showCopy()
{
    if (!copy_) return;
    showing_ = true;
    const BarcodeLabelSettings& s = *copy_;
    labelSize_->setValue(s.labelSize);
    // findData gives -1 for a format that is not in the list. The box then shows no selection,
    // while the copy keeps its stored value until the user picks another.
    format_->setCurrentIndex(format_->findData(s.barcodeFormat));
    height_->setPercent(s.barcodeHeightPercent);
    for (int i = 0; i < BarcodeLabelSettings::kContentCount; ++i) switches_[i]->setChecked(s.content(i));
    method_->setValue(s.defaultPrintMethod);
    source_->setValue(s.printerSource);
    type_->setValue(s.printerType);
    // The two tests are separate, so a source that is neither "os" nor "tesk" hides both boxes.
    osBox_->setVisible(s.printerSource == QStringLiteral("os"));
    teskBox_->setVisible(s.printerSource == QStringLiteral("tesk"));
    // The stored default shows only while a listed printer is it; "None" stands for no default.
    for (QComboBox* box : {osPrinter_, teskPrinter_}) {
        // With network printers 3 and 7 listed and "7" stored, the network box goes to index 2, as
        // "none" is 0. The system box finds no such entry, gets -1 and shows its placeholder.
        box->setCurrentIndex(s.defaultPrinterId ? box->findData(*s.defaultPrinterId) : 0);
    }
    showing_ = false;
}

// Both the title bar action and the button below the form end up here. The form stays usable while
// the job runs.
void BarcodeLabelSettingsScreen::saveSettings()
{
    if (!copy_) return;
    // A counter and not a flag, since a second save may start before the first ends: two clicks
    // give 2, and isSaving() turns false only after both callbacks have counted down.
    ++saving_;
    // The job takes its own copy of the settings, so edits made after the click neither race with
    // the worker nor slip into this save.
    AsyncRun::run(
        this, [&labels = labels_, copy = *copy_] { labels.saveLabelSettings(copy); },
        [this] {
            --saving_;
            SnackBar::showColored(this, AppLocalizations::in(this).labelSettingsSaved(), SW::kGreen);
        },
        [this](const QString& message) {
            --saving_;
            SnackBar::showColored(this, AppLocalizations::in(this).errorSavingSettings(message), SW::kRed);
        });
}
