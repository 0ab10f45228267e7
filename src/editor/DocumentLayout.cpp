#include "editor/DocumentLayout_p.h"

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
#include <optional>
#include <vector>

// The early layout repeats what Qt's layout does for a paragraph of the root frame with no floating
// frame beside it, in the same fixed-point steps, so that its positions are Qt's to the bit. Those
// steps are Qt's private code of one release: the build compiles this file only for the Qt it was
// checked against (VELMORA_TYPING_LAYOUT in CMake), and another Qt's headers here mean a build that
// mixes two Qts.
#if !defined(VELMORA_TYPING_LAYOUT_QT) || QT_VERSION != VELMORA_TYPING_LAYOUT_QT
#error "DocumentLayout repeats one Qt release's private layout: build it only through CMake's VELMORA_TYPING_LAYOUT"
#endif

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

// The root frame's text area and the device's scale, as Qt's layout works them out for every
// paragraph.
struct FrameMetrics
{
    const QPaintDevice* device = nullptr;
    // Frame lengths, gaps and indents follow the device's resolution; line heights only when it is
    // not Qt's default one.
    qreal deviceScale = 1;
    qreal scaling = 1;
    QFixed left;
    QFixed right;
    QFixed top;

    FrameMetrics(const QTextFrameFormat& format, qreal pageWidth, const QPaintDevice* paintDevice) : device(paintDevice)
    {
        deviceScale = device ? qreal(device->logicalDpiY()) / qreal(qt_defaultDpi()) : 1;
        scaling = device && device->logicalDpiY() != qt_defaultDpi() ? deviceScale : 1;
        const auto frameLength = [&](qreal value) { return QFixed::fromReal(value * deviceScale).round(); };
        const QFixed border = frameLength(format.border());
        const QFixed padding = frameLength(format.padding());
        const QFixed leftMargin = frameLength(format.leftMargin());
        const QFixed rightMargin = frameLength(format.rightMargin());
        left = leftMargin + border + padding;
        right = left + QFixed::fromReal(pageWidth) - (border + padding) * 2 - leftMargin - rightMargin;
        top = frameLength(format.topMargin()) + border + padding;
    }

    // The space between a paragraph and the one above it.
    QFixed gap(const QTextBlockFormat& format, const QTextBlockFormat& above) const
    {
        qreal margin = std::max(format.topMargin(), above.bottomMargin());
        if (margin > 0 && device)
            margin *= deviceScale;
        return QFixed::fromReal(margin);
    }

    // Where a laid-out paragraph ends: below its last line, or lower where a line is drawn taller
    // than the step it takes.
    QFixed endOf(const QTextBlock& block) const
    {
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
    }
};

// The paragraphs Qt would lay out again for an edit, and the two the early layout builds on: the
// one above gives the top, the one below takes the change in height.
struct EditedBlocks
{
    std::vector<QTextBlock> blocks;
    QTextBlock previous;
    QTextBlock following;
};

// Nothing when Qt must lay the edit out: too many paragraphs, one hidden or outside the root frame,
// or a neighbour the early layout cannot build on.
std::optional<EditedBlocks> editedBlocks(const QTextDocument& doc, int from, int end)
{
    EditedBlocks edited;
    for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() <= end; block = block.next()) {
        if (int(edited.blocks.size()) == MaxBlocks || !block.isVisible() || !inRootFrame(doc, block))
            return std::nullopt;
        edited.blocks.push_back(block);
    }
    if (edited.blocks.empty())
        return std::nullopt;
    const QTextBlock previous = edited.blocks.front().previous();
    if (previous.isValid() && (!previous.isVisible() || !inRootFrame(doc, previous) || !laidOut(previous)))
        return std::nullopt;
    // Qt tucks an empty paragraph right after a table into the table's bottom edge.
    if (previous.isValid() && previous.previous().isValid() && !inRootFrame(doc, previous.previous()))
        return std::nullopt;
    const QTextBlock following = edited.blocks.back().next();
    if (!following.isValid() || !following.isVisible() || !inRootFrame(doc, following) || !laidOut(following))
        return std::nullopt;
    edited.previous = previous;
    edited.following = following;
    return edited;
}

// Qt's text options for a paragraph: the document's, with the paragraph's direction, tabs,
// alignment and wrapping.
QTextOption optionFor(const QTextDocument& doc, const QTextBlockFormat& format, Qt::LayoutDirection direction)
{
    QTextOption option = doc.defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = doc.defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(QGuiApplicationPrivate::visualAlignment(direction, align));
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    return option;
}

// Gives a line its width. A word wider than the line is broken anywhere, as Qt breaks it, with the
// wrapping switched for that line only.
void fitLine(QTextLayout& layout, QTextOption& option, bool wrapsAnywhere, QTextLine& line, QFixed width)
{
    line.setLineWidth(width.toReal());
    if (QFixed::fromReal(line.naturalTextWidth()) <= width)
        return;
    line.setLineWidth(width.toReal());
    if (QFixed::fromReal(line.naturalTextWidth()) <= width)
        return;
    if (wrapsAnywhere) {
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
    }
    line.setLineWidth(std::max(line.naturalTextWidth(), width.toReal()));
    if (wrapsAnywhere) {
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
    }
}

// Lays out one paragraph of the root frame from `y` (its gap above already taken), line by line in
// Qt's fixed-point steps, and returns where it ends.
QFixed layOutBlock(const QTextDocument& doc, QTextBlock& block, const QTextBlockFormat& format, QFixed y,
                   const FrameMetrics& frame)
{
    const Qt::LayoutDirection direction = block.textDirection();
    qreal indentSteps = format.indent();
    if (const QTextObject* object = doc.objectForFormat(format))
        indentSteps += object->format().toListFormat().indent();
    const QFixed indent =
        qFuzzyIsNull(indentSteps) ? QFixed() : QFixed::fromReal(indentSteps * frame.deviceScale * doc.indentWidth());
    const QFixed totalLeft = QFixed::fromReal(format.leftMargin()) + (direction == Qt::RightToLeft ? QFixed() : indent);
    const QFixed totalRight =
        QFixed::fromReal(format.rightMargin()) + (direction == Qt::RightToLeft ? indent : QFixed());

    block.clearLayout();
    QTextLayout* layout = block.layout();
    layout->setPosition(QPointF(frame.left.toReal(), y.toReal()));
    QTextOption option = optionFor(doc, format, direction);
    layout->setTextOption(option);
    const bool wrapsAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const QFixed lineTop = y;
    // Margins only narrow the line, as in Qt: a negative one does not take it past the frame.
    const QFixed left = std::max(frame.left, frame.left + totalLeft);
    const QFixed right = std::min(frame.right, frame.right - totalRight);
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
        fitLine(*layout, option, wrapsAnywhere, line, lineRight - lineLeft);
        const LineHeight height = lineHeightOf(format, line, frame.scaling);
        line.setPosition(QPointF((lineLeft - frame.left).toReal(), (y - lineTop - height.adjustment).toReal()));
        bottom = y + height.bottom;
        y += height.height;
    }
    layout->endLayout();
    return std::max(y, bottom);
}

// Moves the paragraphs from `following` on by `shift`: down to the one at `reach`, or, the first
// time, to the first one that starts below `limit`. Returns the first one left in place, or an
// invalid block, with nothing moved, when Qt must move them: a table is on the way, or the end of
// the document is near (Qt's walk is short there).
QTextBlock moveBlocksBelow(const QTextDocument& doc, const QTextBlock& following, qreal shift, qreal limit, int reach)
{
    std::vector<QTextLayout*> below;
    QTextBlock block = following;
    for (; block.isValid() && !(reach >= 0 && block.position() >= reach); block = block.next()) {
        if (!inRootFrame(doc, block))
            return {};
        if (!block.isVisible())
            continue;
        QTextLayout* layout = block.layout();
        if (reach < 0 && layout->position().y() > limit)
            break;
        below.push_back(layout);
    }
    if (!block.isValid())
        return {};
    for (QTextLayout* layout : below)
        layout->setPosition(layout->position() + QPointF(0, shift));
    return block;
}

} // namespace

DocumentLayout::DocumentLayout(QTextDocument* document) : QTextDocumentLayout(document)
{
    m_backstop.setSingleShot(true);
    m_backstop.setInterval(BackstopMs);
    connect(&m_backstop, &QTimer::timeout, this, &DocumentLayout::catchUp);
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

// Whether an edit goes to Qt's layout at once, before any paragraph is looked at.
bool DocumentLayout::handsToQt(int spanEnd, int characters) const
{
    const QTextDocument& doc = *document();
    const QSizeF pageSize = doc.pageSize();
    // Pages, an unfinished layout, paragraph marks drawn as characters: Qt's way.
    if (pageSize.height() >= 0 || pageSize.width() <= 0 || layoutStatus() < 100)
        return true;
    if (doc.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        return true;
    // Likewise a root frame of a set size, and frames floating beside the text.
    const QTextFrame* root = doc.rootFrame();
    const QTextFrameFormat rootFormat = root->frameFormat();
    if (rootFormat.width().type() != QTextLength::VariableLength ||
        rootFormat.height().type() != QTextLength::VariableLength)
        return true;
    const QList<QTextFrame*> frames = root->childFrames();
    if (std::any_of(frames.begin(), frames.end(), [](const QTextFrame* frame) {
            return frame->frameFormat().position() != QTextFrameFormat::InFlow;
        }))
        return true;
    // Qt's record of where later paragraphs start is off by the characters changed since its last
    // walk, and only the walk knows where an edit in or below the paragraphs left in place goes.
    if (std::abs(characters) > MaxCharacters || m_pending.reach == -2)
        return true;
    return m_pending.active && m_pending.reach >= 0 && spanEnd >= m_pending.reach;
}

bool DocumentLayout::layOutEarly(int from, int oldLength, int length)
{
    // An edit still waiting for Qt's walk is laid out again with this one, as one span.
    int spanFrom = from;
    int spanEnd = from + length;
    if (m_pending.active) {
        spanFrom = std::min(spanFrom, m_pending.from);
        spanEnd = std::max(spanEnd, m_pending.end);
    }
    const int characters = m_pending.characters + length - oldLength;
    if (handsToQt(spanEnd, characters))
        return false;
    QTextDocument& doc = *document();
    std::optional<EditedBlocks> edited = editedBlocks(doc, spanFrom, spanEnd);
    if (!edited)
        return false;
    const QTextBlock& previous = edited->previous;
    const QTextBlock& firstEdited = edited->blocks.front();
    const FrameMetrics frame(doc.rootFrame()->frameFormat(), doc.pageSize().width(), paintDevice());
    // Qt placed it off the frame's left edge: not a case this layout repeats.
    if (laidOut(firstEdited) && QFixed::fromReal(firstEdited.layout()->position().x()) != frame.left)
        return false;

    const QFixed top = previous.isValid() ? frame.endOf(previous) : frame.top;
    // Qt recorded the starts of later paragraphs from the end of the first one on.
    const qreal recordedFrom = (laidOut(firstEdited) ? frame.endOf(firstEdited) : top).toReal();
    QFixed y = top;
    QTextBlockFormat above = previous.isValid() ? previous.blockFormat() : QTextBlockFormat();
    bool first = true;
    for (QTextBlock& block : edited->blocks) {
        const QTextBlockFormat format = block.blockFormat();
        if (!first || previous.isValid())
            y += frame.gap(format, above);
        first = false;
        above = format;
        y = layOutBlock(doc, block, format, y, frame);
    }

    const QFixed end = y;
    const qreal followingTop = (end + frame.gap(edited->following.blockFormat(), above)).toReal();
    const qreal shift = followingTop - edited->following.layout()->position().y();
    int reach = m_pending.reach;
    qreal reachTop = m_pending.reachTop;
    if (shift != 0) {
        const QTextBlock leftInPlace = moveBlocksBelow(doc, edited->following, shift, top.toReal() + Reach, reach);
        if (!leftInPlace.isValid()) {
            walk(spanFrom, spanEnd);
            return true;
        }
        if (reach < 0) {
            reach = leftInPlace.position();
            reachTop = leftInPlace.layout()->position().y();
        }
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
