/*
 * Finds web addresses paragraph by paragraph and draws them through the layout's extra formats, so
 * the document's own formats stay untouched. Each edit runs from onContentsChange through mark,
 * which stores the ranges with the paragraph, to redraw. The event filter on the viewport reads
 * those stored ranges through linkAt to set the cursor and to recognise clicks. It also notices
 * when the control has been given another document, and moves the marking over to it.
 */
#include "shell/AutoUrlDetector.h"

#include "shell/LinkNotifyEvent.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// The link ranges of a paragraph, kept with it so a mouse over the text finds them without a search.
class LinkRanges : public QTextBlockUserData
{
public:
    // Offsets [start, end) from the start of the paragraph, so they stay right when text above it
    // grows or shrinks.
    QList<std::pair<int, int>> ranges;
};

} // namespace

// The control is the parent, so it deletes the detector along with itself. Text already present is
// marked at once by followDocument.
AutoUrlDetector::AutoUrlDetector(QTextEdit* control) : QObject(control), m_control(control)
{
    setObjectName(QStringLiteral("autoUrlDetector"));
    control->viewport()->installEventFilter(this);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change on hovering.
    control->viewport()->setMouseTracking(true);
    followDocument();
}

// After forgetDocument this changes nothing in the text, because clearAll finds no document to
// work on.
AutoUrlDetector::~AutoUrlDetector()
{
    clearAll();
}

void AutoUrlDetector::followDocument()
{
    // The control may have been given a new document (a file was loaded).
    QTextDocument* document = m_control->document();
    if (document == m_document)
        return;
    // Takes the links and the connection off the old document before m_document points to the new
    // one. If the old document is already destroyed, the QPointer is null and only the disconnect
    // is done.
    clearAll();
    m_document = document;
    m_contentsConnection = connect(document, &QTextDocument::contentsChange, this, &AutoUrlDetector::onContentsChange);
    if (mark(document->begin(), document->lastBlock()))
        redraw(0, document->characterCount());
}

void AutoUrlDetector::forgetDocument()
{
    disconnect(m_contentsConnection);
    m_document = nullptr;
}

void AutoUrlDetector::clearAll()
{
    disconnect(m_contentsConnection);
    if (!m_document)
        return;
    bool any = false;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        // Only paragraphs carrying this class's data are cleared; user data of another type is
        // left alone.
        if (!dynamic_cast<LinkRanges*>(block.userData()))
            continue;
        // The block owns its user data, so replacing it with null also deletes the ranges.
        block.setUserData(nullptr);
        if (QTextLayout* layout = block.layout())
            layout->clearFormats();
        any = true;
    }
    // redraw works on m_document, so the pointer is cleared only afterwards.
    if (any)
        redraw(0, m_document->characterCount());
    m_document = nullptr;
}

// Marks whole paragraphs again, from the one holding the start of the change to the one holding
// the end of the added text. A deletion adds nothing, so just the paragraph at that position is
// searched.
void AutoUrlDetector::onContentsChange(int position, int, int added)
{
    if (m_marking || !m_document)
        return;
    const QTextBlock first = m_document->findBlock(position);
    // The end of the added text can lie past the last paragraph, where findBlock gives an invalid
    // block; the last paragraph is then used.
    QTextBlock last = m_document->findBlock(position + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    if (mark(first, last))
        redraw(first.position(), last.position() + last.length());
}

bool AutoUrlDetector::mark(const QTextBlock& first, const QTextBlock& last)
{
    if (!first.isValid())
        return false;
    QTextCharFormat linkFormat;
    linkFormat.setForeground(QColor(0, 0, 0xFF));
    linkFormat.setFontUnderline(true);
    bool changed = false;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QList<std::pair<int, int>> links = findLinks(block.text());
        auto* data = dynamic_cast<LinkRanges*>(block.userData());
        const bool had = data && !data->ranges.isEmpty();
        // A paragraph that has just lost its links must come through here too, or its old formats
        // would stay. One that never had links gets no user data.
        if (!links.isEmpty() || had) {
            QList<QTextLayout::FormatRange> formats;
            for (const auto& [start, end] : links)
                formats.append({start, end - start, linkFormat});
            // Compared before the new ranges are stored below. An edit that leaves the ranges as
            // they were asks for no redraw.
            if (!data || data->ranges != links) {
                block.layout()->setFormats(formats);
                changed = true;
            }
            if (!data) {
                data = new LinkRanges; // the block owns its user data
                block.setUserData(data);
            }
            data->ranges = std::move(links);
        }
        // Tested after the work, so that the last paragraph is included.
        if (block == last)
            break;
    }
    return changed;
}

void AutoUrlDetector::redraw(int from, int to)
{
    if (!m_document)
        return;
    // The control would report the redraw as a change of its content; it is none.
    const QSignalBlocker quiet(m_control);
    // While this is set onContentsChange returns at once, so a change signalled by the redraw
    // cannot start another round of marking.
    m_marking = true;
    to = std::min(to, m_document->characterCount());
    m_document->markContentsDirty(from, std::max(0, to - from));
    m_marking = false;
}

QList<std::pair<int, int>> AutoUrlDetector::findLinks(const QString& paragraph)
{
    static const QRegularExpression start(QStringLiteral(R"((?<![\w.@/:-])(?:(?:https?|ftp)://|mailto:|www\.))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<int, int>> links;
    if (paragraph.size() < 5)
        return links;
    int from = 0;
    while (true) {
        const QRegularExpressionMatch match = start.match(paragraph, from);
        if (!match.hasMatch())
            break;
        const int begin = int(match.capturedStart());
        const int bodyStart = int(match.capturedEnd());
        int end = bodyStart;
        while (end < paragraph.size()) {
            const QChar c = paragraph.at(end);
            if (c.isSpace() || c == u'<' || c == u'>' || c == u'"' || c.category() == QChar::Other_Control)
                break;
            ++end;
        }
        // Sentence punctuation after an address is not part of it.
        while (end > bodyStart && QStringView(u".,;:!?'\")]}").contains(paragraph.at(end - 1)))
            --end;
        if (end > bodyStart)
            links.append({begin, end});
        from = std::max(end, bodyStart);
    }
    return links;
}

std::optional<std::pair<int, int>> AutoUrlDetector::linkAt(const QPoint& viewportPos) const
{
    QTextDocument* document = m_control->document();
    // Mouse positions are relative to the visible part; adding the scroll offsets gives the
    // layout's coordinates.
    const QPointF point(viewportPos.x() + m_control->horizontalScrollBar()->value(),
                        viewportPos.y() + m_control->verticalScrollBar()->value());
    // ExactHit gives -1 where there is no text, so the empty space beside a link does not count as
    // the link.
    const int position = document->documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document->findBlock(position);
    const auto* data = dynamic_cast<const LinkRanges*>(block.userData());
    if (!data)
        return std::nullopt;
    const int offset = position - block.position();
    for (const auto& [start, end] : data->ranges)
        if (offset >= start && offset < end)
            return std::pair(block.position() + start, block.position() + end);
    return std::nullopt;
}

void AutoUrlDetector::notify(QEvent::Type mouseMessage, std::pair<int, int> link)
{
    QWidget* window = m_control->parentWidget();
    if (!window)
        return;
    const QTextDocument* document = m_control->document();
    // Adding the paragraph number counts each paragraph break before the position as two
    // characters. Position 10 in the third paragraph, number 2, becomes 12.
    auto textIndex = [document](int position) {
        const QTextBlock block = document->findBlock(position);
        return position + (block.isValid() ? block.blockNumber() : document->blockCount() - 1);
    };
    LinkNotifyEvent event(mouseMessage, textIndex(link.first), textIndex(link.second));
    // sendEvent delivers before it returns, which the event on the stack depends on.
    QCoreApplication::sendEvent(window, &event);
}

// Returns false on every path, so the control still handles each event itself.
bool AutoUrlDetector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control->viewport())
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        // A replaced document is noticed at the next paint of the viewport.
        followDocument();
        break;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool over = linkAt(mouse->position().toPoint()).has_value();
        // The cursor is set only on entering or leaving a link, not on each move.
        if (over != m_overLink) {
            m_overLink = over;
            m_control->viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::IBeamCursor);
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // A press may come before the next paint, so the ranges are brought up to date with the
        // current document first.
        followDocument();
        m_pressed = linkAt(mouse->position().toPoint());
        if (m_pressed)
            notify(QEvent::MouseButtonPress, *m_pressed);
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The stored press is cleared whatever follows, so one press serves one release at most.
        const std::optional<std::pair<int, int>> pressed = std::exchange(m_pressed, std::nullopt);
        const std::optional<std::pair<int, int>> released = linkAt(mouse->position().toPoint());
        // Only a click that starts and ends on the same link follows it; dragging off it does not.
        if (pressed && released == pressed) {
            notify(QEvent::MouseButtonRelease, *released);
            QTextCursor link(m_control->document());
            link.setPosition(released->first);
            link.setPosition(released->second, QTextCursor::KeepAnchor);
            emit linkClicked(link.selectedText());
        }
        break;
    }
    default:
        break;
    }
    return false;
}
