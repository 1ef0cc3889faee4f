#pragma once

#include "core/catalog/product_template.h"
#include "core/catalog/product_template_list_state.h"
#include "core/catalog/product_template_listing.h"
#include "ui/catalog/catalog_list_parts.h"
#include "ui/catalog/product_list_services.h"
#include "ui/catalog/product_template_form_screen.h"
#include "ui/widgets/busy_dialog.h"
#include "ui/widgets/confirmation_dialog.h"

#include <QDialog>

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AccessDeniedPanel;
class CsvImportRunner;
class ImageStorageService;
class ProductTemplateCardDelegate;
class ProductTemplateListModel;
class ProductThumbnails;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QTimer;
class QToolButton;

// The back-office list of product templates: search and category chips,
// cards with the item menu (archive, duplicate, delete, edit, variants),
// the selection for a bulk delete, the CSV import and its template file.
// Archived templates are never listed.
//
// Loads, deletes, archives and the read of a template's variants run off
// the UI thread (through the list's state). The search is applied
// a moment after the last keystroke, over keys built once per load. A
// template that orders, bills, invoices or stock moves refer to is archived
// instead of deleted, by the single delete and the bulk delete alike; a
// deleted template takes its variants with it. Deleting and archiving need
// the delete right, asked when the action runs.
class ProductTemplateListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 200;

    using Services = ProductListServices;

    explicit ProductTemplateListScreen(Services services, QWidget* parent = nullptr);
    ~ProductTemplateListScreen() override;

    bool accessDenied() const;
    bool loading() const { return state_.isLoading(); }
    const ProductTemplateListing& listing() const { return state_.listing(); }

    // Widgets, for tests and looks.
    QLineEdit* searchField() const { return search_.parts.field; }
    QListView* listView() const { return cards_.view; }
    QList<QPushButton*> chips() const { return search_.chips; }
    QPushButton* importButton() const { return bar_.import; }
    QPushButton* selectAllButton() const { return bar_.selectAll; }
    QLabel* selectedCount() const { return bar_.selectedCount; }
    QPushButton* deleteSelectedButton() const { return bar_.deleteSelected; }
    QPushButton* cancelSelectionButton() const { return bar_.cancelSelection; }
    QWidget* emptyState() const { return empty_.page; }
    ConfirmationDialog* openConfirmation() const { return open_.confirmation; }
    QDialog* openDialog() const { return open_.dialog; }
    // Whether a delete, archive or bulk delete is running.
    bool removing() const { return state_.isRemoving(); }
    ProductThumbnails& thumbnails() const { return *cards_.thumbnails; }
    ProductTemplateCardDelegate& cardDelegate() const { return *cards_.delegate; }

    // Loads the categories and templates (Refresh, and after every change).
    void loadProductTemplates() { state_.load(); }
    // Applies the search field now (else a moment after the last keystroke).
    void applySearch();
    void chooseCategory(const QString& category);
    void selectAll();
    void toggleSelected(long long id);
    // A long press on a card: selection mode, the template selected.
    void pressAndHold(long long id);
    void cancelSelection();

    // The item menu's actions: "edit", "variants", "duplicate", "archive", "delete".
    void handleMenuAction(const QString& action, const ProductTemplate& product);
    // The item menu of a template, as its button opens it.
    QMenu* itemMenu(const ProductTemplate& product);
    void openForm(std::optional<ProductTemplate> product);
    void archiveTemplate(const ProductTemplate& product);
    void deleteTemplate(const ProductTemplate& product);
    // Reads the template's variants off the UI thread, then shows them in a dialog.
    void showVariants(const ProductTemplate& product);
    void bulkDelete();
    // The import dialog; its import runs through the Import button's run (made on first use).
    void showImportDialog();

Q_SIGNALS:
    // A load has ended, with or without success.
    void templatesLoaded();
    // A delete, archive or bulk delete has ended.
    void removalFinished();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The refusal or the content; in the content, the body shows waiting, the cards or the empty state.
    struct Pages {
        QStackedLayout* stack = nullptr;
        AccessDeniedPanel* denied = nullptr;
        QWidget* content = nullptr;
        QStackedWidget* body = nullptr;
        void showBody(bool loading, bool empty) const;
    };
    // The toolbar, or in selection mode the blue bar with the count and its buttons.
    struct ActionBar {
        QStackedWidget* bars = nullptr;
        QPushButton* add = nullptr;
        QPushButton* import = nullptr;
        QPushButton* selectAll = nullptr;
        QToolButton* refresh = nullptr;
        QLabel* selectedCount = nullptr;
        QPushButton* deleteSelected = nullptr;
        QPushButton* cancelSelection = nullptr;
        static ActionBar make(QWidget* parent);
        // Which bar, Select All's tick, the count and whether Delete may run.
        void show(const ProductTemplateListing& listing, const QString& countText) const;
    };
    // The search field, its delay and the category chips.
    struct Search {
        CatalogListParts::SearchPanel parts;
        QList<QPushButton*> chips;
        // A chip for each of the listing's chips, the chosen one checked;
        // a new chip runs choose with its category.
        void showChips(const ProductTemplateListing& listing, const QString& allText,
                       const std::function<void(const QString& category)>& choose);
    };
    struct EmptyState {
        QWidget* page = nullptr;
        QLabel* title = nullptr;
        QLabel* subtitle = nullptr;
        QPushButton* create = nullptr;
        static EmptyState make(QWidget* parent);
    };
    // The painted cards and what paints them.
    struct Cards {
        QListView* view = nullptr;
        ProductThumbnails* thumbnails = nullptr;
        ProductTemplateListModel* model = nullptr;
        ProductTemplateCardDelegate* delegate = nullptr;
    };
    // The dialogs open now.
    struct OpenDialogs {
        QPointer<ConfirmationDialog> confirmation;
        QPointer<QDialog> dialog;
        QPointer<BusyDialog> busy;
    };
    // The navigator a page of this list went to; reload when it closes.
    struct OpenedPage {
        QPointer<QWidget> navigator;
        bool reloadWhenBack = false;
    };

    void build();
    void connectParts();
    void retranslate();
    void showListing();
    void showBars();
    // The delete right of the signed-in user; shows the refusal when missing.
    bool mayRemove();
    void ask(const QString& title, const QString& text, const QString& confirmText, std::function<void()> yes);
    // Opens the progress dialog of a removal; the answer closes it, then runs done.
    ProductTemplateListState::Removed behindProgress(const QString& progressText,
                                                     ProductTemplateListState::Removed done);
    void openFramed(QWidget* screen, MenuItem::TitleBuilder title);
    void onViewPressed(const QPoint& point);
    void onNavigatorChanged();

    Services services_;
    ProductTemplateListState state_;
    OpenedPage opened_;
    Pages pages_;
    ActionBar bar_;
    Search search_;
    Cards cards_;
    EmptyState empty_;
    OpenDialogs open_;
    CsvImportRunner* importRunner_ = nullptr;
};
