#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <map>
#include <set>

// The pages of a PDF one under the other on white, at most kMaxPageWidth
// wide, scrolled. Only the pages in view are drawn: each is rendered once
// off the UI thread at the size shown and kept until the document changes,
// so a document of a thousand labels costs no more than the few in view.
//
// Threads: the UI thread; the rendering runs on the shared pool.
class LabelPagesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxPageWidth = 500;
    static constexpr int kPageGap = 12;

    explicit LabelPagesView(QWidget* parent = nullptr);

    // Shows this document of pageCount pages of pageSize points each.
    void setDocument(const QByteArray& pdf, int pageCount, const QSizeF& pageSize);
    int pageCount() const { return pageCount_; }
    QSizeF pageSize() const { return pageSize_; }
    // The pages rendered so far for the document shown (for tests).
    int renderedPages() const { return static_cast<int>(rendered_.size()); }
    // Every page in view is rendered and drawn.
    bool settled() const { return pending_.empty() && missingInView().empty(); }

Q_SIGNALS:
    void pagesRendered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize shownPageSize() const;
    std::set<int> pagesInView() const;
    std::set<int> missingInView() const;
    void updateScrollBars();
    void renderMissing();

    QByteArray pdf_;
    int pageCount_ = 0;
    QSizeF pageSize_;
    int generation_ = 0;
    QSize renderedAt_;
    std::map<int, QImage> rendered_;
    std::set<int> pending_;
};
