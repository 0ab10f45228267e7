#pragma once

#include <QTimer>

// Qt's own document layout. Its header is not public API, and neither is this one: only this
// library's sources and tests that link Qt6::GuiPrivate themselves include it; the rest of the
// program gives documents their layout through TypingLayout.h.
#include <QtGui/private/qtextdocumentlayout_p.h>

class QTextBlock;

// Qt's document layout, with an edit inside a few paragraphs laid out at once and the rest of the
// document caught up after the frame that shows the edit is drawn.
//
// After every edit Qt's layout walks each later paragraph and line of the document to move it, even
// when nothing moved: in a long document that is most of a keystroke's time. Here the edited
// paragraphs are laid out as Qt lays them out, the paragraphs within reach of the screen below are
// moved by the change in height, and Qt's walk runs once the frame is drawn. Until then Qt's record
// of where later paragraphs start is out of date, so a paint or a hit test that would read it waits
// for the walk. Edits it cannot do this for (tables, floating frames, pages, a layout still in
// progress) go to Qt at once. QTextEdit's fixed-column wrapping is not followed.
class DocumentLayout : public QTextDocumentLayout
{
    Q_OBJECT

public:
    explicit DocumentLayout(QTextDocument* document);

    // True while an edit has been laid out early and Qt's walk is still to run.
    bool catchingUp() const { return m_pending.active; }
    // Runs Qt's walk for the edits laid out early, if any.
    void catchUp();

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int oldLength, int length) override;

private:
    struct Pending
    {
        bool active = false;
        // The span laid out early, in the document's current positions.
        int from = 0;
        int end = 0;
        // Characters added since Qt's last walk (negative: removed).
        int characters = 0;
        // The top of the gap above the first paragraph laid out early.
        qreal top = 0;
        // Qt's record of where paragraphs start is out of date from here down.
        qreal recordedFrom = 0;
        // How far the paragraphs below have moved since Qt's last walk.
        qreal shift = 0;
        // The first paragraph not moved with them (its position): -1 when none moved, -2 when an
        // edit reached it.
        int reach = -1;
        // Where that paragraph is drawn meanwhile.
        qreal reachTop = 0;
        // The top of the paragraph after the span, and the lowest point drawn meanwhile.
        qreal bottom = 0;
        qreal drawnBottom = 0;
    };

    // Lays out the edit, with one still waiting for the walk, and moves what a screen shows below it;
    // false when the edit is Qt's to lay out.
    bool layOutEarly(int from, int oldLength, int length);
    // Whether the document or the edits since the walk rule the early layout out for a span.
    bool handsToQt(int spanEnd, int characters) const;
    void follow(int from, int oldLength, int length);
    bool drawsSafely(const QRectF& clip) const;
    void walk(int from, int end);

    Pending m_pending;
    QTimer m_backstop;
    bool m_catchUpQueued = false;
};
