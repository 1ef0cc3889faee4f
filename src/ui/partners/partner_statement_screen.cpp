/*
 * Shows partner statements as a tree, one row per partner with its entry lines beneath, under
 * filters and a total. A new date or partner goes into state_ and starts loadReport, whose answer
 * is stored as blocks, turned into rows by fillModel and then filtered by applySearch. Typing in
 * the search field runs only that last step, with no new read. Row n of the model stands for block
 * n, which the filtering relies on. Report reads and partner lookups each have a counter, so that
 * an answer overtaken by a newer request is dropped.
 */
#include "ui/partners/partner_statement_screen.h"

#include "core/accounting/accounting_report_service.h"
#include "core/common/async_run.h"
#include "core/common/json_fields.h"
#include "core/common/log.h"
#include "core/common/money.h"
#include "core/common/time.h"
#include "core/l10n/app_localizations.h"
#include "core/partners/partner_listing.h"
#include "ui/partners/partner_look.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/bidi_text.h"
#include "ui/widgets/date_pick_dialog.h"
#include "ui/widgets/layout_builder.h"
#include "ui/widgets/leading_alignment.h"
#include "ui/widgets/list_pages.h"
#include "ui/widgets/material_icons.h"
#include "ui/widgets/snack_bar.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using L = AppLocalizations;

// Holds the partner's id on an offer of the partner filter. The offer for all partners has no
// value under this role, and that is how the two are told apart.
constexpr int kStatementPartnerIdRole = Qt::UserRole + 1;
constexpr std::size_t kStatementPartnerMatches = 20;

// The one exporter shared by all statement screens, empty until one is registered. As a local
// static it is created on first use, so registration does not depend on the order in which globals
// are initialised.
PartnerStatementScreen::PdfExport& statementPdfExport()
{
    static PartnerStatementScreen::PdfExport exporter;
    return exporter;
}

QToolButton* statementToolButton(const QString& icon, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(MaterialIcons::icon(icon, 18, PartnerLook::grey()));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// Has to run before a screen is constructed for its export button to show, because the constructor
// decides the button's visibility once.
void PartnerStatementScreen::registerPdfExport(PdfExport exporter) { statementPdfExport() = std::move(exporter); }

PartnerStatementScreen::PartnerStatementScreen(Kind kind, PartnerScreenServices services, QWidget* parent)
    : QWidget(parent),
      state_(kind),
      services_(services)
{
    setObjectName(isSuppliers() ? QStringLiteral("supplierStatementScreen")
                                : QStringLiteral("customerStatementScreen"));
    QVBoxLayout* outer = nullptr;
    QHBoxLayout* barRow = PartnerLook::actionBar(this, outer);
    QWidget* bar = barRow->parentWidget();
    bar_.back = statementToolButton(QStringLiteral("arrow_back"), QStringLiteral("backButton"), bar);
    connect(bar_.back, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    bar_.exportPdf = new QPushButton(bar);
    bar_.exportPdf->setObjectName(QStringLiteral("exportPdfButton"));
    bar_.exportPdf->setIcon(MaterialIcons::icon(QStringLiteral("picture_as_pdf"), 18, Qt::white));
    bar_.exportPdf->setAutoDefault(false);
    bar_.exportPdf->setVisible(static_cast<bool>(statementPdfExport()));
    connect(bar_.exportPdf, &QPushButton::clicked, this, &PartnerStatementScreen::exportPdf);
    bar_.refresh = statementToolButton(QStringLiteral("refresh"), QStringLiteral("refreshButton"), bar);
    connect(bar_.refresh, &QToolButton::clicked, this, &PartnerStatementScreen::loadReport);
    barRow->addWidget(bar_.back);
    barRow->addWidget(bar_.exportPdf);
    barRow->addStretch(1);
    barRow->addWidget(bar_.refresh);

    outer->addWidget(buildFilters());
    content_.pages = new QStackedWidget(this);
    // The order of the pages matters: loadReport and applySearch select them by number, 0 for
    // loading, 1 for no data and 2 for the content.
    content_.pages->addWidget(ListPages::loading(PartnerLook::blue(), content_.pages));
    content_.noData = new QLabel(content_.pages);
    content_.noData->setObjectName(QStringLiteral("noDataLabel"));
    content_.noData->setAlignment(Qt::AlignCenter);
    content_.noData->setProperty("role", QStringLiteral("secondary"));
    content_.pages->addWidget(content_.noData);
    content_.pages->addWidget(buildContent());
    outer->addWidget(content_.pages, 1);

    // Comes after all the building steps because it writes to widgets and to the tree's model,
    // which must exist by now. The first report is asked for last, with no dates or partner picked
    // by the user yet.
    retranslate();
    loadReport();
}

QWidget* PartnerStatementScreen::buildFilters()
{
    // The filters, scrolling sideways in a narrow window.
    auto* filters = new QWidget;
    filters_.search = new QLineEdit(filters);
    filters_.search->setObjectName(QStringLiteral("searchField"));
    filters_.search->setMinimumWidth(200);
    filters_.search->setMinimumHeight(36);
    filters_.search->setClearButtonEnabled(true);
    filters_.search->addAction(MaterialIcons::icon(QStringLiteral("search"), 18, PartnerLook::grey()),
                               QLineEdit::LeadingPosition);
    // Setting a text while the filters are being built would reach applySearch before the tree's
    // model exists, so the field is left empty here.
    connect(filters_.search, &QLineEdit::textChanged, this, &PartnerStatementScreen::applySearch);
    QLayout* start = dateField(filters, true);
    QLayout* end = dateField(filters, false);
    QLayout* partner = partnerField(filters);
    using namespace LayoutBuilder;
    Row{filters_.search, start, end, partner, Stretch{}}.margins(16, 8, 16, 8).spacing(12).attachTo(filters);

    auto* filterScroll = new QScrollArea(this);
    filterScroll->setProperty("plain", true);
    filterScroll->setWidget(filters);
    filterScroll->setWidgetResizable(true);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setFrameShape(QFrame::NoFrame);
    // Read after the layout is attached, since the hint comes from it. The height is fixed with
    // some pixels to spare, because a horizontal scroll bar takes its room from the viewport and
    // would otherwise cover part of the fields.
    filterScroll->setFixedHeight(filters->sizeHint().height() + 16);
    return filterScroll;
}

QLayout* PartnerStatementScreen::dateField(QWidget* filters, bool start)
{
    // References to the member pointers let one function fill either the start or the end fields.
    // The lambdas below capture `start` by value because they outlive this call.
    QLabel*& caption = start ? filters_.startCaption : filters_.endCaption;
    QPushButton*& button = start ? filters_.startButton : filters_.endButton;
    QToolButton*& clear = start ? filters_.startClear : filters_.endClear;
    const QString name = start ? QStringLiteral("startDateButton") : QStringLiteral("endDateButton");
    caption = new QLabel(filters);
    caption->setProperty("role", QStringLiteral("secondary"));
    button = new QPushButton(filters);
    button->setObjectName(name);
    button->setProperty("flat", true);
    button->setIcon(MaterialIcons::icon(QStringLiteral("event"), 18, PartnerLook::blue()));
    button->setMinimumWidth(130);
    button->setAutoDefault(false);
    clear = statementToolButton(QStringLiteral("clear"), name + QStringLiteral("Clear"), filters);
    // Stays hidden until retranslate finds a date set for this field.
    clear->hide();
    connect(button, &QPushButton::clicked, this, [this, start] { pickDate(start); });
    connect(clear, &QToolButton::clicked, this, [this, start] {
        if (start)
            setStartDate(std::nullopt);
        else
            setEndDate(std::nullopt);
    });
    using namespace LayoutBuilder;
    return Column{caption, Row{button, clear}.spacing(2)}.spacing(2).make();
}

QLayout* PartnerStatementScreen::partnerField(QWidget* filters)
{
    // The partner filter: a search over the screen's partners, offered as
    // the user types (never a list of all of them); the first offer is all.
    filters_.partnerCaption = new QLabel(filters);
    filters_.partnerCaption->setProperty("role", QStringLiteral("secondary"));
    filters_.partnerFilter = new QLineEdit(filters);
    filters_.partnerFilter->setObjectName(QStringLiteral("partnerFilter"));
    filters_.partnerFilter->setMinimumWidth(220);
    filters_.partnerFilter->setMinimumHeight(36);
    filters_.partnerFilter->setClearButtonEnabled(true);
    filters_.partnerModel = new QStandardItemModel(this);
    filters_.completer = new QCompleter(filters_.partnerModel, this);
    // The model already holds just the matches for the typed text. A filtering mode would compare
    // them with the text once more and drop the offer for all partners, as well as matches not
    // found by the start of their name.
    filters_.completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    filters_.completer->setCaseSensitivity(Qt::CaseInsensitive);
    filters_.partnerFilter->setCompleter(filters_.completer);
    // textEdited reports the user's typing but not setText, so the name that selectPartner writes
    // into the field starts no new lookup. Emptying the field lifts the filter at once; other text
    // leaves the selected partner in force until an offer is picked.
    connect(filters_.partnerFilter, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty() && state_.selected()) selectPartner(std::nullopt);
        findPartners(text);
    });
    connect(filters_.completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                // The index belongs to the completer's own model, not to partnerModel, so the id
                // is read through the role.
                const QVariant id = index.data(kStatementPartnerIdRole);
                if (!id.isValid()) {
                    selectPartner(std::nullopt);
                    return;
                }
                // Looked up by id, not by name, because two partners may share a name.
                for (const Partner& p : matches_) {
                    if (p.id && *p.id == id.toLongLong()) {
                        selectPartner(p);
                        return;
                    }
                }
            });
    return LayoutBuilder::Column{filters_.partnerCaption, filters_.partnerFilter}.spacing(2).make();
}

QWidget* PartnerStatementScreen::buildContent()
{
    auto* content = new QWidget(content_.pages);
    auto* totalCard = new QFrame(content);
    totalCard->setObjectName(QStringLiteral("totalCard"));
    totalCard->setProperty("surface", QStringLiteral("card"));
    const QColor tone = isSuppliers() ? PartnerLook::red() : PartnerLook::green();
    // The selector keeps the border on the card itself; a rule without one would also apply to the
    // labels inside.
    totalCard->setStyleSheet(QStringLiteral("#totalCard { border: 1px solid %1; }").arg(tone.name()));
    QLabel* totalIcon = PartnerLook::iconLabel(
        isSuppliers() ? QStringLiteral("assignment_return") : QStringLiteral("account_balance_wallet"), 28, tone,
        totalCard);
    content_.totalCaption = new QLabel(totalCard);
    QFont bold = content_.totalCaption->font();
    bold.setWeight(QFont::Bold);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    content_.totalCaption->setFont(bold);
    content_.totalValue = new QLabel(totalCard);
    content_.totalValue->setObjectName(QStringLiteral("totalValue"));
    content_.totalValue->setFont(bold);
    content_.totalValue->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
    using namespace LayoutBuilder;
    Row{totalIcon, content_.totalCaption, Stretch{}, content_.totalValue}.margins(16, 12, 16, 12).attachTo(totalCard);

    content_.model = new QStandardItemModel(0, 6, this);
    content_.tree = new QTreeView(content);
    content_.tree->setObjectName(QStringLiteral("statementTree"));
    content_.tree->setModel(content_.model);
    content_.tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    content_.tree->setSelectionMode(QAbstractItemView::NoSelection);
    content_.tree->setUniformRowHeights(true);
    content_.tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content_.tree->header()->setStretchLastSection(false);
    // Sets the mode of all columns, so it must come before the line that makes column 3, the
    // notes, take the spare width. Both need the model attached, as the header has no sections
    // without it.
    content_.tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    content_.tree->header()->setMinimumSectionSize(90);
    content_.tree->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    Column{totalCard, Stretched{content_.tree, 1}}.margins(16, 4, 16, 16).spacing(10).attachTo(content);
    return content;
}

PartnerStatementScreen::~PartnerStatementScreen() = default;

void PartnerStatementScreen::setStartDate(const std::optional<QDate>& date)
{
    // The state changes first, since retranslate shows the new date from it and loadReport builds
    // its request from it. setEndDate follows the same order.
    state_.setStart(date);
    retranslate();
    loadReport();
}

void PartnerStatementScreen::setEndDate(const std::optional<QDate>& date)
{
    state_.setEnd(date);
    retranslate();
    loadReport();
}

void PartnerStatementScreen::selectPartner(const std::optional<Partner>& partner)
{
    state_.select(partner);
    filters_.partnerFilter->setText(partner ? partner->name : QString());
    loadReport();
}

void PartnerStatementScreen::pickDate(bool start)
{
    const QDate today = QDate::currentDate();
    const std::optional<QDate>& current = start ? state_.start() : state_.end();
    // The date arrives later through the picked signal, so this method returns while the dialog is
    // still open. With no date set the picker starts on today, which is also the last day it
    // offers.
    auto* dialog = DatePickDialog::pick(this, QStringLiteral("statementDatePicker"),
                                        {.selected = current.value_or(today),
                                         .first = QDate(2020, 1, 1),
                                         .last = today,
                                         .confirm = DatePickDialog::Confirm::byClick,
                                         .title = start ? filters_.startCaption->text() : filters_.endCaption->text()});
    connect(dialog, &DatePickDialog::picked, this, [this, start](const QDate& day) {
        if (start)
            setStartDate(day);
        else
            setEndDate(day);
    });
}

void PartnerStatementScreen::findPartners(const QString& text)
{
    // Typing "a" and then "ab" makes lookups 1 and 2; if the answer to 1 comes in late, it no
    // longer equals the counter and is dropped, so the offers belong to the latest text.
    const int generation = ++partnerGeneration_;
    work_.add(AsyncRun::run(
        this,
        [&store = services_.store, group = state_.group(), text] {
            return PartnerListing(store).firstMatches(group, text, kStatementPartnerMatches);
        },
        [this, generation](const std::vector<Partner>& found) {
            if (generation != partnerGeneration_) return;
            // Replaced together with the offers, so that the id of a picked offer can be found
            // among these partners.
            matches_ = found;
            filters_.partnerModel->clear();
            auto* all = new QStandardItem(isSuppliers() ? L::in(this).allSuppliers() : L::in(this).allCustomers());
            filters_.partnerModel->appendRow(all);
            for (const Partner& p : found) {
                auto* item = new QStandardItem(p.name);
                item->setData(QVariant::fromValue(p.id.value_or(0)), kStatementPartnerIdRole);
                filters_.partnerModel->appendRow(item);
            }
            // The offers arrive after the keystroke that asked for them, so the popup has to be
            // opened again for the new rows.
            filters_.completer->complete();
            Q_EMIT partnersFound();
        }));
}

void PartnerStatementScreen::loadReport()
{
    // Changing both dates quickly starts two reads, and only the answer carrying the latest number
    // is used. An older answer returns before it touches loading_, so the loading page stays until
    // the latest one is in.
    const int generation = ++generation_;
    loading_ = true;
    content_.pages->setCurrentIndex(0);
    if (isSuppliers())
        Log::debug(QStringLiteral("Loading report for ") +
                   (state_.selected() ? state_.selected()->name : QStringLiteral("All Suppliers")));
    work_.add(AsyncRun::run(
        this,
        [&store = services_.store, &reports = services_.reports, request = state_.request()] {
            return PartnerStatementState::read(reports, store, request);
        },
        [this, generation](std::vector<Json> blocks) {
            if (generation != generation_) return;
            // The blocks must be in place and loading_ must be false before fillModel, because it
            // ends in applySearch, which reads the blocks and leaves the loading page only when no
            // load is running.
            state_.setBlocks(std::move(blocks));
            loading_ = false;
            if (isSuppliers())
                Log::debug(QStringLiteral("Filtered for suppliers: ") + QString::number(state_.blocks().size()) +
                           QStringLiteral(" records"));
            fillModel();
            Q_EMIT reportLoaded();
        },
        [this, generation](const QString& message) {
            // A failed read keeps the earlier blocks and rows. applySearch then leaves the loading
            // page for those rows, or for the no-data page when there are none, and the message
            // appears as well. reportLoaded is not emitted in this case.
            if (generation != generation_) return;
            loading_ = false;
            if (isSuppliers()) Log::debug(QStringLiteral("Error in _loadReport: ") + message);
            applySearch();
            SnackBar::showMessage(this, L::in(this).errorMessage(message));
        }));
}

QString PartnerStatementScreen::amountText(double amount) const
{
    // The English locale gives the same digits and separators in every interface language: with
    // two decimals, 1234.5 becomes "1,234.50".
    return BidiText::leftToRightIn(this,
                                   QLocale(QLocale::English).toString(amount, 'f', MoneyScale::branch().decimals));
}

void PartnerStatementScreen::fillModel()
{
    // Removes the rows only; clear() would also take away the header labels that retranslate has
    // set.
    content_.model->removeRows(0, content_.model->rowCount());
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    const QString unknown = L::in(this).unknownPartner();
    const QString balanceCaption = L::in(this).balance();
    for (const Json& block : state_.blocks()) {
        QList<QStandardItem*> head;
        const QString name = PartnerStatementState::text(block, "partner_name");
        head << new QStandardItem(name.isEmpty() ? unknown : name);
        head.front()->setFont(bold);
        // Three empty cells put the caption in column 4 and the balance in column 5.
        for (int c = 1; c < 4; ++c) head << new QStandardItem;
        head << new QStandardItem(balanceCaption);
        const double balance = PartnerStatementState::number(block, "balance");
        auto* value = new QStandardItem(amountText(balance));
        value->setFont(bold);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A negative balance is red on both screens. Zero or more is green for customers and keeps
        // the default colour for suppliers.
        if (balance < 0)
            value->setForeground(PartnerLook::red());
        else if (!isSuppliers())
            value->setForeground(PartnerLook::green());
        head << value;
        const Json& lines = JsonFields::valueOf(block, "lines");
        // A block whose lines are not an array still gets its partner row, just without children.
        if (lines.is_array()) {
            for (const Json& line : lines) {
                QList<QStandardItem*> row;
                const QString dateText = PartnerStatementState::text(line, "date");
                // Tries the form with milliseconds first, then the plain ISO form. A text that
                // fits neither is shown as it was stored.
                QDateTime at = QDateTime::fromString(dateText, Qt::ISODateWithMs);
                if (!at.isValid()) at = QDateTime::fromString(dateText, Qt::ISODate);
                row << new QStandardItem(at.isValid() ? Time::localDay(at.date()) : dateText);
                row << new QStandardItem(PartnerStatementState::text(line, "entry_name"));
                row << new QStandardItem(PartnerStatementState::text(line, "account_code"));
                row << new QStandardItem(PartnerStatementState::text(line, "label"));
                // The order of the keys matches columns 4 and 5 of the header.
                for (const char* key : {"debit", "credit"}) {
                    auto* amount = new QStandardItem(amountText(PartnerStatementState::number(line, key)));
                    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    row << amount;
                }
                // The lines hang from the item in the first column, because a tree view shows only
                // the children of column 0.
                head.front()->appendRow(row);
            }
        }
        content_.model->appendRow(head);
    }
    // The lines are collapsed, so the widths take room for their texts too.
    for (int c = 0; c < content_.model->columnCount(); ++c) content_.tree->resizeColumnToContents(c);
    // Measures a sample date and adds two levels of indentation, since the date of a line sits one
    // level below its partner. The resize that follows can only widen the column, so long partner
    // names keep their room.
    const QFontMetrics metrics(content_.tree->font());
    const int dateWidth =
        metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + 2 * content_.tree->indentation() + 32;
    content_.tree->header()->resizeSection(0, std::max(content_.tree->header()->sectionSize(0), dateWidth));
    for (int c = 1; c < content_.model->columnCount(); ++c)
        content_.tree->header()->resizeSection(c, std::max(content_.tree->header()->sectionSize(c), 110));
    // The new rows start out visible, so the current search has to be applied to them again.
    applySearch();
}

bool PartnerStatementScreen::showsNoData() const
{
    return !loading_ && content_.pages->currentWidget() == content_.noData;
}

void PartnerStatementScreen::applySearch()
{
    // Set before the loop, because keeps() is asked about each block under this text.
    state_.setSearch(filters_.search->text());
    const std::vector<Json>& blocks = state_.blocks();
    bool any = false;
    // Both bounds are checked so that the shared index stays inside the model and the blocks
    // alike. If only the second of three blocks matches, rows 0 and 2 are hidden and the content
    // page is shown; if none matches, the no-data page is.
    for (int row = 0; row < content_.model->rowCount() && row < static_cast<int>(blocks.size()); ++row) {
        const bool keep = state_.keeps(blocks[static_cast<std::size_t>(row)]);
        content_.tree->setRowHidden(row, QModelIndex(), !keep);
        any = any || keep;
    }
    content_.totalValue->setText(amountText(state_.total()));
    // Typing during a load still updates the rows and the total, but the loading page stays in
    // front until the answer is in.
    if (!loading_) content_.pages->setCurrentIndex(any ? 2 : 1);
}

void PartnerStatementScreen::exportPdf()
{
    // Checked here as well as in the constructor, since an empty exporter cannot be called.
    if (!statementPdfExport()) return;
    const bool arabic = AppLocalizations::in(this).locale().language() == QLocale::Arabic;
    const QString title = isSuppliers() ? L::in(this).supplierStatement() : L::in(this).customerStatement();
    statementPdfExport()(this, state_.shownBlocks(), state_.start(), state_.end(), state_.exportLanguage(arabic),
                         title);
}

// Writes all texts outside the rows, and also the parts that follow the chosen dates: the date
// buttons and whether their clear buttons show. That is why the date setters call it too.
void PartnerStatementScreen::retranslate()
{
    // The back arrow points towards the leading edge, so it is mirrored in a right-to-left layout.
    bar_.back->setIcon(MaterialIcons::icon(
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), 18,
        PartnerLook::grey()));
    bar_.exportPdf->setText(L::in(this).exportPdf());
    bar_.refresh->setToolTip(L::in(this).refresh());
    filters_.search->setPlaceholderText(L::in(this).search() + QStringLiteral("..."));
    filters_.startCaption->setText(L::in(this).startDate());
    filters_.endCaption->setText(L::in(this).endDate());
    const auto dateText = [this](const std::optional<QDate>& date) {
        return date ? BidiText::leftToRightIn(this, Time::localDay(*date)) : QString();
    };
    filters_.startButton->setText(dateText(state_.start()));
    filters_.endButton->setText(dateText(state_.end()));
    filters_.startClear->setVisible(state_.start().has_value());
    filters_.endClear->setVisible(state_.end().has_value());
    filters_.partnerCaption->setText(isSuppliers() ? L::in(this).filterSupplier() : L::in(this).filterCustomer());
    filters_.partnerFilter->setPlaceholderText(isSuppliers() ? L::in(this).allSuppliers() : L::in(this).allCustomers());
    content_.noData->setText(L::in(this).noData());
    content_.totalCaption->setText((isSuppliers() ? L::in(this).commonTotalDues() : L::in(this).commonTotalBalance()) +
                                   QStringLiteral(":"));
    content_.model->setHorizontalHeaderLabels({L::in(this).date(), L::in(this).name(), L::in(this).accountCode(),
                                               L::in(this).notes(), L::in(this).debit(), L::in(this).credit()});
    // The header items exist only once the labels are set. Right alignment matches the amounts
    // below them.
    for (int c : {4, 5}) content_.model->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LeadingAlignment::apply(this);
}

void PartnerStatementScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The rows hold translated words, such as the balance caption, and must be built again.
        // During a load this is left to the answer, which fills them in the new language.
        if (!loading_) fillModel();
    }
    if (event->type() == QEvent::LayoutDirectionChange) retranslate();
    QWidget::changeEvent(event);
}
