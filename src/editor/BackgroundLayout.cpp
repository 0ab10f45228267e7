#include "editor/BackgroundLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

constexpr int SliceMs = 8;
// How far past the laid-out part each request reaches; Qt then lays out to its next checkpoint.
constexpr int StepCharacters = 2000;

bool hasLayout(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    return layout && layout->lineCount() > 0;
}

// Qt lays out in document order, so the laid-out paragraphs are a prefix of the document.
int lastLaidOut(const QTextDocument& document)
{
    int low = -1;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (hasLayout(document.findBlockByNumber(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

} // namespace

void BackgroundLayout::start(QTextEdit* view)
{
    if (view->document()->characterCount() >= MinimumCharacters)
        new BackgroundLayout(view);
}

BackgroundLayout::BackgroundLayout(QTextEdit* view)
    : QObject(view), m_view(view), m_document(view->document()), m_layout(view->document()->documentLayout())
{
    m_layout->installEventFilter(this);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &BackgroundLayout::slice);
    m_timer.start();
}

bool BackgroundLayout::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's layout and size timers: the slices do their work.
    return watched == m_layout && event->type() == QEvent::Timer;
}

void BackgroundLayout::slice()
{
    if (!m_view || !m_layout || m_view->document() != m_document) {
        finish();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int lastBlock = m_document->blockCount() - 1;
    int done = lastLaidOut(*m_document);
    bool stalled = false;
    while (done < lastBlock && clock.elapsed() < SliceMs) {
        const QTextBlock last = m_document->findBlockByNumber(std::max(done, 0));
        QTextBlock next = m_document->findBlock(last.position() + last.length() + StepCharacters);
        if (!next.isValid())
            next = m_document->lastBlock();
        m_layout->blockBoundingRect(next);
        const int now = lastLaidOut(*m_document);
        stalled = now <= done; // Qt takes the layout for complete
        if (stalled)
            break;
        done = now;
    }
    if (done >= lastBlock || stalled) {
        finish();
        return;
    }
    // The view sizes its scroll bar from what is laid out so far (asking the size here would lay
    // out everything at once).
    emit m_layout->documentSizeChanged(QSizeF());
}

void BackgroundLayout::finish()
{
    m_timer.stop();
    if (m_layout)
        m_layout->removeEventFilter(this);
    if (m_document && m_view && m_view->document() == m_document) {
        // Paragraphs an edit during the layout left out are laid out now, run by run.
        int runStart = -1;
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            const bool missing = !hasLayout(block) && block.isVisible();
            if (missing && runStart < 0)
                runStart = block.position();
            if (!missing && runStart >= 0) {
                m_document->markContentsDirty(runStart, block.position() - runStart);
                runStart = -1;
            }
        }
        if (runStart >= 0)
            m_document->markContentsDirty(runStart, m_document->characterCount() - runStart);
        // Qt's own size report was held back with its timer.
        if (m_layout)
            emit m_layout->documentSizeChanged(m_layout->documentSize());
    }
    deleteLater();
}
