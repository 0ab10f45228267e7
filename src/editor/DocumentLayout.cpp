#include "editor/DocumentLayout.h"

#include <QPaintDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <QtGui/private/qfixed_p.h>
#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qguiapplication_p.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

// The early layout repeats what Qt's layout does for a paragraph of the root frame with no floating
// frame beside it, in the same fixed-point steps, so that its positions are Qt's to the bit.

namespace {

// How far below the edit paragraphs are moved at once: more than any screen shows.
constexpr qreal Reach = 8000;
// The most paragraphs laid out early for one edit (a Return makes two of one).
constexpr int MaxBlocks = 8;
// The most characters added or removed before Qt's walk must run: its record of where later
// paragraphs start is off by that much meanwhile.
constexpr int MaxCharacters = 64;
// Without a paint, the walk still runs this soon after the last edit.
constexpr int BackstopMs = 50;

constexpr qreal Unbounded = qreal(INT_MAX);

struct LineHeight
{
    QFixed adjustment;
    QFixed height;
    QFixed bottom;
};

LineHeight lineHeightOf(const QTextBlockFormat& format, const QTextLine& line, qreal scaling)
{
    LineHeight result;
    const qreal height = line.height();
    const int type = format.lineHeightType();
    const qreal rawHeight = std::ceil(line.ascent() + line.descent() + line.leading());
    result.height = QFixed::fromReal(format.lineHeight(rawHeight, scaling));
    result.bottom = QFixed::fromReal(format.lineHeight(height, scaling));
    if (type == QTextBlockFormat::FixedHeight)
        result.adjustment =
            QFixed::fromReal(line.ascent() + std::max(line.leading(), qreal(0))) - ((result.height * 4) / 5);
    else if (type == QTextBlockFormat::MinimumHeight)
        result.adjustment = QFixed::fromReal(height) - result.height;
    return result;
}

bool inRootFrame(const QTextDocument& document, const QTextBlock& block)
{
    return document.frameAt(block.position()) == document.rootFrame();
}

bool laidOut(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    return layout && layout->lineCount() > 0;
}

} // namespace

DocumentLayout::DocumentLayout(QTextDocument* document) : QTextDocumentLayout(document)
{
    m_backstop.setSingleShot(true);
    m_backstop.setInterval(BackstopMs);
    connect(&m_backstop, &QTimer::timeout, this, &DocumentLayout::catchUp);
}

void DocumentLayout::install(QTextDocument* document)
{
    if (!qobject_cast<DocumentLayout*>(document->documentLayout()))
        document->setDocumentLayout(new DocumentLayout(document));
}

void DocumentLayout::catchUp()
{
    if (m_pending.active)
        walk(m_pending.from, m_pending.end);
}

void DocumentLayout::walk(int from, int end)
{
    const Pending done = m_pending;
    m_pending = {};
    m_backstop.stop();
    // Never an empty span: Qt marks nothing for one that starts the document, and would leave its
    // first paragraph cleared and not laid out again.
    const int length = std::max(end - from, 1);
    QTextDocumentLayout::documentChanged(from, length, length);
    // Qt finds every paragraph where it was drawn meanwhile and so repaints only the edit; what was
    // drawn below it from Qt's old record is drawn again.
    if (done.active && (done.reach != -1 || done.drawnBottom > done.bottom + 1))
        emit update(QRectF(0, done.top, Unbounded, Unbounded));
}

void DocumentLayout::follow(int from, int oldLength, int length)
{
    if (!m_pending.active)
        return;
    const int delta = length - oldLength;
    const auto moved = [&](int position, int inside) {
        if (position >= from + oldLength)
            return position + delta;
        return position > from ? inside : position;
    };
    m_pending.from = moved(m_pending.from, from);
    m_pending.end = moved(m_pending.end, from + length);
    // An edit inside the first paragraph left in place: only Qt's walk can tell where it goes now.
    if (m_pending.reach >= 0)
        m_pending.reach = std::max(moved(m_pending.reach, -2), -2);
}

void DocumentLayout::documentChanged(int from, int oldLength, int length)
{
    if (document()->pageSize().isNull()) {
        // Not shown anywhere: Qt lays nothing out either.
        catchUp();
        QTextDocumentLayout::documentChanged(from, oldLength, length);
        return;
    }
    if (oldLength == 0 && length == document()->characterCount()) {
        // Everything again (a new width, font or margin): Qt's own lazy layout covers the edit.
        m_pending = {};
        m_backstop.stop();
        QTextDocumentLayout::documentChanged(from, oldLength, length);
        return;
    }
    follow(from, oldLength, length);
    if (layOutEarly(from, oldLength, length))
        return;
    if (m_pending.active) {
        const bool touching = m_pending.from <= from + length && from <= m_pending.end;
        if (touching) {
            // One walk for both.
            walk(std::min(m_pending.from, from), std::max(m_pending.end, from + length));
            return;
        }
        catchUp();
    }
    QTextDocumentLayout::documentChanged(from, oldLength, length);
}

bool DocumentLayout::layOutEarly(int from, int oldLength, int length)
{
    QTextDocument& doc = *document();
    const QSizeF pageSize = doc.pageSize();
    // Pages, an unfinished layout, paragraph marks drawn as characters: Qt's way.
    if (pageSize.height() >= 0 || pageSize.width() <= 0 || layoutStatus() < 100)
        return false;
    if (doc.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        return false;
    QTextFrame* root = doc.rootFrame();
    const QTextFrameFormat rootFormat = root->frameFormat();
    if (rootFormat.width().type() != QTextLength::VariableLength ||
        rootFormat.height().type() != QTextLength::VariableLength)
        return false;
    const QList<QTextFrame*> frames = root->childFrames();
    for (QTextFrame* frame : frames)
        if (frame->frameFormat().position() != QTextFrameFormat::InFlow)
            return false;

    const int characters = m_pending.characters + length - oldLength;
    if (std::abs(characters) > MaxCharacters || m_pending.reach == -2)
        return false;
    int spanFrom = from;
    int spanEnd = from + length;
    if (m_pending.active) {
        spanFrom = std::min(spanFrom, m_pending.from);
        spanEnd = std::max(spanEnd, m_pending.end);
        if (m_pending.reach >= 0 && spanEnd >= m_pending.reach)
            return false;
    }

    // The paragraphs Qt would lay out again for this edit.
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = doc.findBlock(spanFrom); block.isValid() && block.position() <= spanEnd;
         block = block.next()) {
        if (int(blocks.size()) == MaxBlocks || !block.isVisible() || !inRootFrame(doc, block))
            return false;
        blocks.push_back(block);
    }
    if (blocks.empty())
        return false;
    const QTextBlock previous = blocks.front().previous();
    if (previous.isValid() && (!previous.isVisible() || !inRootFrame(doc, previous) || !laidOut(previous)))
        return false;
    // Qt tucks an empty paragraph right after a table into the table's bottom edge.
    if (previous.isValid() && previous.previous().isValid() && !inRootFrame(doc, previous.previous()))
        return false;
    const QTextBlock following = blocks.back().next();
    if (!following.isValid() || !following.isVisible() || !inRootFrame(doc, following) || !laidOut(following))
        return false;

    // Device-scaled lengths, as Qt scales them.
    const QPaintDevice* device = paintDevice();
    const qreal deviceScale = device ? qreal(device->logicalDpiY()) / qreal(qt_defaultDpi()) : 1;
    const qreal scaling = device && device->logicalDpiY() != qt_defaultDpi() ? deviceScale : 1;
    const auto frameLength = [&](qreal value) { return QFixed::fromReal(value * deviceScale).round(); };
    const QFixed border = frameLength(rootFormat.border());
    const QFixed padding = frameLength(rootFormat.padding());
    const QFixed leftMargin = frameLength(rootFormat.leftMargin());
    const QFixed rightMargin = frameLength(rootFormat.rightMargin());
    const QFixed xLeft = leftMargin + border + padding;
    const QFixed xRight =
        xLeft + QFixed::fromReal(pageSize.width()) - (border + padding) * 2 - leftMargin - rightMargin;
    const QFixed yStart = frameLength(rootFormat.topMargin()) + border + padding;
    if (laidOut(blocks.front()) && QFixed::fromReal(blocks.front().layout()->position().x()) != xLeft)
        return false;

    const auto gap = [&](const QTextBlockFormat& format, const QTextBlockFormat& above) {
        qreal margin = std::max(format.topMargin(), above.bottomMargin());
        if (margin > 0 && device)
            margin *= deviceScale;
        return QFixed::fromReal(margin);
    };
    const auto endOf = [&](const QTextBlock& block) {
        const QTextLayout* layout = block.layout();
        const QTextBlockFormat format = block.blockFormat();
        QFixed y = QFixed::fromReal(layout->position().y());
        QFixed bottom;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const LineHeight line = lineHeightOf(format, layout->lineAt(i), scaling);
            bottom = y + line.bottom;
            y += line.height;
        }
        return std::max(y, bottom);
    };

    const QFixed top = previous.isValid() ? endOf(previous) : yStart;
    // Qt recorded the starts of later paragraphs from the end of the first one on.
    const qreal recordedFrom = (laidOut(blocks.front()) ? endOf(blocks.front()) : top).toReal();
    QFixed y = top;
    QTextBlockFormat above = previous.isValid() ? previous.blockFormat() : QTextBlockFormat();
    bool first = true;
    for (QTextBlock& block : blocks) {
        const QTextBlockFormat format = block.blockFormat();
        if (!first || previous.isValid())
            y += gap(format, above);
        first = false;
        above = format;

        const Qt::LayoutDirection direction = block.textDirection();
        qreal indentSteps = format.indent();
        if (const QTextObject* object = doc.objectForFormat(format))
            indentSteps += object->format().toListFormat().indent();
        const QFixed indent =
            qFuzzyIsNull(indentSteps) ? QFixed() : QFixed::fromReal(indentSteps * deviceScale * doc.indentWidth());
        const QFixed totalLeft =
            QFixed::fromReal(format.leftMargin()) + (direction == Qt::RightToLeft ? QFixed() : indent);
        const QFixed totalRight =
            QFixed::fromReal(format.rightMargin()) + (direction == Qt::RightToLeft ? indent : QFixed());

        block.clearLayout();
        QTextLayout* layout = block.layout();
        layout->setPosition(QPointF(xLeft.toReal(), y.toReal()));

        QTextOption option = doc.defaultTextOption();
        option.setTextDirection(direction);
        option.setTabs(format.tabPositions());
        Qt::Alignment align = doc.defaultTextOption().alignment();
        if (format.hasProperty(QTextFormat::BlockAlignment))
            align = format.alignment();
        option.setAlignment(QGuiApplicationPrivate::visualAlignment(direction, align));
        if (format.nonBreakableLines())
            option.setWrapMode(QTextOption::ManualWrap);
        layout->setTextOption(option);
        const bool wrapsAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

        const QFixed lineTop = y;
        // Margins only narrow the line, as in Qt: a negative one does not take it past the frame.
        const QFixed left = std::max(xLeft, xLeft + totalLeft);
        const QFixed right = std::min(xRight, xRight - totalRight);
        QFixed bottom;
        bool firstLine = true;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            QFixed lineLeft = left;
            QFixed lineRight = right;
            if (firstLine) {
                const QFixed textIndent = QFixed::fromReal(format.textIndent());
                if (direction == Qt::LeftToRight)
                    lineLeft += textIndent;
                else
                    lineRight -= textIndent;
                firstLine = false;
            }
            const QFixed width = lineRight - lineLeft;
            line.setLineWidth(width.toReal());
            if (QFixed::fromReal(line.naturalTextWidth()) > width) {
                // A word wider than the line: Qt breaks it anywhere.
                line.setLineWidth(width.toReal());
                if (QFixed::fromReal(line.naturalTextWidth()) > width) {
                    if (wrapsAnywhere) {
                        option.setWrapMode(QTextOption::WrapAnywhere);
                        layout->setTextOption(option);
                    }
                    line.setLineWidth(std::max(line.naturalTextWidth(), width.toReal()));
                    if (wrapsAnywhere) {
                        option.setWrapMode(QTextOption::WordWrap);
                        layout->setTextOption(option);
                    }
                }
            }
            const LineHeight height = lineHeightOf(format, line, scaling);
            line.setPosition(QPointF((lineLeft - xLeft).toReal(), (y - lineTop - height.adjustment).toReal()));
            bottom = y + height.bottom;
            y += height.height;
        }
        y = std::max(y, bottom);
        layout->endLayout();
    }

    const QFixed end = y;
    QTextLayout* followingLayout = following.layout();
    const qreal followingTop = (end + gap(following.blockFormat(), above)).toReal();
    const qreal shift = followingTop - followingLayout->position().y();

    int reach = m_pending.reach;
    qreal reachTop = m_pending.reachTop;
    if (shift != 0) {
        // Move the paragraphs below that a screen can show; find where that ends the first time.
        std::vector<QTextLayout*> below;
        const qreal limit = top.toReal() + Reach;
        QTextBlock block = following;
        bool movable = true;
        for (; block.isValid() && !(reach >= 0 && block.position() >= reach); block = block.next()) {
            if (!inRootFrame(doc, block)) {
                movable = false;
                break;
            }
            if (!block.isVisible())
                continue;
            QTextLayout* layout = block.layout();
            if (reach < 0 && layout->position().y() > limit)
                break;
            below.push_back(layout);
        }
        // A table on the way, or the end near (Qt's walk is short there): Qt moves them.
        if (!movable || !block.isValid()) {
            walk(spanFrom, spanEnd);
            return true;
        }
        if (reach < 0) {
            reach = block.position();
            reachTop = block.layout()->position().y();
        }
        for (QTextLayout* layout : below)
            layout->setPosition(layout->position() + QPointF(0, shift));
    }

    const qreal topReal = top.toReal();
    m_pending.top = m_pending.active ? std::min(m_pending.top, topReal) : topReal;
    m_pending.recordedFrom = m_pending.active ? std::min(m_pending.recordedFrom, recordedFrom) : recordedFrom;
    m_pending.active = true;
    m_pending.from = spanFrom;
    m_pending.end = spanEnd;
    m_pending.characters = characters;
    m_pending.shift += shift;
    m_pending.reach = reach;
    m_pending.reachTop = reachTop;
    m_pending.bottom = followingTop;
    m_backstop.start();
    emit update(QRectF(0, topReal, Unbounded, shift == 0 ? (end.toReal() - topReal) : Unbounded));
    return true;
}

bool DocumentLayout::drawsSafely(const QRectF& clip) const
{
    // Qt starts drawing at its last recorded paragraph start above the clip, which is still right
    // when it lies above the edit. It stops at the first recorded start below the clip, whose
    // position is off by the characters typed: the paragraphs that fit in those characters just
    // above it are left out. With one character that can only be an empty paragraph (the walk's
    // repaint draws it a frame later); with more, the clip must end above the paragraphs below the
    // edit. Where paragraphs were moved, it must also stay above the first one left in place.
    if (!clip.isValid() || clip.top() > m_pending.recordedFrom || m_pending.reach == -2)
        return false;
    if (std::abs(m_pending.characters) > 1 && clip.bottom() > m_pending.bottom)
        return false;
    if (m_pending.reach >= 0)
        return clip.bottom() <= m_pending.reachTop + std::min<qreal>(m_pending.shift, 0);
    return true;
}

void DocumentLayout::draw(QPainter* painter, const PaintContext& context)
{
    if (m_pending.active && !drawsSafely(context.clip))
        catchUp();
    if (!m_pending.active) {
        QTextDocumentLayout::draw(painter, context);
        return;
    }
    // Qt stops at the first recorded paragraph start below the clip; where the text moved up, that
    // record is still lower than the paragraph now is.
    PaintContext shifted = context;
    if (m_pending.shift < 0)
        shifted.clip.setBottom(shifted.clip.bottom() - m_pending.shift);
    QTextDocumentLayout::draw(painter, shifted);
    m_pending.drawnBottom = std::max(m_pending.drawnBottom, context.clip.bottom());
    if (!m_catchUpQueued) {
        m_catchUpQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_catchUpQueued = false;
                catchUp();
            },
            Qt::QueuedConnection);
    }
}

int DocumentLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    const_cast<DocumentLayout*>(this)->catchUp();
    return QTextDocumentLayout::hitTest(point, accuracy);
}

int DocumentLayout::pageCount() const
{
    const_cast<DocumentLayout*>(this)->catchUp();
    return QTextDocumentLayout::pageCount();
}

QSizeF DocumentLayout::documentSize() const
{
    if (m_pending.shift != 0)
        const_cast<DocumentLayout*>(this)->catchUp();
    return QTextDocumentLayout::documentSize();
}

QRectF DocumentLayout::frameBoundingRect(QTextFrame* frame) const
{
    if (m_pending.reach != -1)
        const_cast<DocumentLayout*>(this)->catchUp();
    return QTextDocumentLayout::frameBoundingRect(frame);
}

QRectF DocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (m_pending.reach != -1 && block.position() > m_pending.end &&
        (block.position() >= m_pending.reach || !inRootFrame(*document(), block)))
        const_cast<DocumentLayout*>(this)->catchUp();
    return QTextDocumentLayout::blockBoundingRect(block);
}
