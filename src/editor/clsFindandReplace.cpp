/*
 * Runs a find-and-replace dialog against one rich-text box. ShowReplace caches the box's text,
 * picks the first search text and starts listening to the events sent to the box. The dialog's
 * requests arrive there as FindReplaceEvent, and onMessage hands each to findNext, replace or
 * replaceAll. Hits are looked up in m_cachedText, so both replacing methods read it again after
 * changing the document. Positions index that text, where a paragraph break counts as two
 * characters, and must be converted before they are used on a document cursor.
 */
#include "editor/clsFindandReplace.h"

#include "editor/FindReplaceEvent.h"
#include "editor/RichTextBox.h"
#include "editor/frmFindReplace.h"
#include "platform/UiServices.h"
#include "shell/clsSubClass.h"

#include <QTextCursor>

#include <vector>

clsFindandReplace::clsFindandReplace(QObject* parent) : QObject(parent), Messages(std::make_unique<clsSubClass>())
{
    connect(Messages.get(), &clsSubClass::WMArrival, this, &clsFindandReplace::onMessage);
}

clsFindandReplace::~clsFindandReplace()
{
    if (m_textWindow)
        Messages->Unsubclass();
    if (m_dialog)
        m_dialog->dismiss();
}

frmFindReplace* clsFindandReplace::hWndDialog() const
{
    return m_dialog;
}

// Both wordAt and the whole-word test of find rest on this set. Tabs, hyphens, quotes and brackets
// are not in it, so "known" is no whole word inside "well-known".
bool clsFindandReplace::isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'.':
    case u'\r':
    case u'\n':
    case u':':
    case u';':
        return true;
    default:
        return false;
    }
}

// Returns start and end (exclusive) of the word at the caret. In "one two" a caret at 3, on the
// blank, gives {4, 7}: the backward scan stops at that blank and the forward scan, starting at 4,
// meets no separator. A caret before two separators in a row gives an empty range.
std::pair<int, int> clsFindandReplace::wordAt(const QString& text, int caret)
{
    const int length = int(text.size());
    caret = std::clamp(caret, 0, length);
    // Forward from the second character after the caret, backward from the one right after it.
    int end = length;
    for (int i = caret + 1; i < length; ++i) {
        if (isSeparator(text.at(i))) {
            end = i;
            break;
        }
    }
    int separator = -1;
    for (int i = std::min(caret, length - 1); i >= 0; --i) {
        if (isSeparator(text.at(i))) {
            separator = i;
            break;
        }
    }
    // A separator that is the very first character stays with the word.
    const int start = separator <= 0 ? 0 : separator + 1;
    return {start, std::max(start, end)};
}

// Gives the first hit at or after `from`, or -1. A hit that fails the whole-word test moves the
// search on by one character only, so an overlapping hit is still tried. The start and the end of
// the text count as word boundaries.
int clsFindandReplace::find(const QString& text, const QString& what, int from, bool matchCase, bool wholeWord)
{
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = int(text.size());
    for (int at = int(text.indexOf(what, std::max(from, 0), cs)); at >= 0; at = int(text.indexOf(what, at + 1, cs))) {
        if (!wholeWord)
            return at;
        const int after = at + int(what.size());
        if ((at == 0 || isSeparator(text.at(at - 1))) && (after >= length || isSeparator(text.at(after))))
            return at;
    }
    return -1;
}

// Returns false for no box or an empty text. An earlier dialog is closed before the text is looked
// at, so it is gone even when the empty text then gives false.
bool clsFindandReplace::ShowReplace(RichTextBox* textWindow)
{
    if (!textWindow)
        return false;
    closeDialog();
    m_textWindow = textWindow;
    m_cachedText = textWindow->Text();
    if (m_cachedText.isEmpty())
        return false;
    const QString findWhat = initialFindText();
    int flags = frmFindReplace::FR_DOWN;
    if (ShowHelp)
        flags |= frmFindReplace::FR_SHOWHELP;
    if (WholeWord)
        flags |= frmFindReplace::FR_WHOLEWORD;
    if (MatchCase)
        flags |= frmFindReplace::FR_MATCHCASE;
    m_dialog = new frmFindReplace(textWindow, flags, findWhat, textWindow->window());
    m_dialog->show();
    Messages->Enable(textWindow);
    // The dialog has just been shown; activation and focus go back to the document.
    textWindow->activateWindow();
    textWindow->setFocus();
    return true;
}

// Needs m_cachedText to be filled already. Without a selection it selects the word at the caret,
// because replace acts on the selection and would otherwise have nothing to do. A selection of
// blanks alone gives an empty search text.
QString clsFindandReplace::initialFindText()
{
    RichTextBox& box = *m_textWindow;
    if (box.SelLength() > 0) {
        // Blanks around the selected text are left out of the search, but stay selected.
        QString selected = m_cachedText.mid(box.SelStart(), box.SelLength());
        int first = 0;
        int last = int(selected.size());
        while (first < last && selected.at(first) == u' ')
            ++first;
        while (last > first && selected.at(last - 1) == u' ')
            --last;
        return selected.mid(first, last - first);
    }
    const auto [start, end] = wordAt(m_cachedText, box.SelStart());
    box.setSelStart(start);
    box.setSelLength(end - start);
    return m_cachedText.mid(start, end - start);
}

void clsFindandReplace::Terminate()
{
    if (m_dialog)
        m_dialog->close();
}

// Clearing the pointer and the subscription here lets ShowReplace start afresh, on the same box or
// another one.
void clsFindandReplace::closeDialog()
{
    if (m_dialog)
        m_dialog->dismiss();
    m_dialog = nullptr;
    Messages->Unsubclass();
}

// The type test must come before the cast, since other events of the box pass through here too.
// The dialog's end is handled ahead of the m_textWindow test because it needs no box.
void clsFindandReplace::onMessage(QObject*, QEvent* uMsg, long* lRetVal)
{
    if (uMsg->type() != FindReplaceEvent::type())
        return; // everything else goes on to the window unchanged
    *lRetVal = 0;
    const auto* request = static_cast<FindReplaceEvent*>(uMsg);
    const int flags = request->flags();
    if (flags & frmFindReplace::FR_DIALOGTERM) {
        Messages->Unsubclass();
        // Cleared before the signal, so a handler of Terminated finds hWndDialog null.
        m_dialog = nullptr;
        emit Terminated();
    } else if (!m_textWindow) {
        return;
    } else if (flags & frmFindReplace::FR_FINDNEXT) {
        findNext(request->findWhat(), flags);
    } else if (flags & frmFindReplace::FR_REPLACE) {
        replace(request->findWhat(), request->replaceWith(), flags);
    } else if (flags & frmFindReplace::FR_REPLACEALL) {
        replaceAll(request->findWhat(), request->replaceWith(), flags);
    }
}

// Starts behind the selection, so a repeated search does not stop at the same hit. In "cat dog
// cat" with the first "cat" selected it starts at 3 and finds 8; the next search starts at 11,
// finds nothing and wraps to 0. The wrapped search covers the whole text, so a sole hit that is
// already selected is found again. The caller must have checked m_textWindow.
int clsFindandReplace::search(const QString& what, int flags)
{
    if (what.isEmpty())
        return -1;
    RichTextBox& box = *m_textWindow;
    const bool matchCase = flags & frmFindReplace::FR_MATCHCASE;
    const bool wholeWord = flags & frmFindReplace::FR_WHOLEWORD;
    const int start = box.SelStart() + box.SelLength();
    int found = find(m_cachedText, what, start, matchCase, wholeWord);
    if (found < 0 && start != 0)
        found = find(m_cachedText, what, 0, matchCase, wholeWord);
    if (found < 0)
        return -1;
    box.setSelStart(found);
    box.setSelLength(int(what.size()));
    focusDocument();
    return found;
}

// FoundNext goes out for hits and misses alike, with found -1 for a miss. A handler that sets
// cancel on a miss suppresses the message.
void clsFindandReplace::reportSearch(int found, const QString& what)
{
    bool cancel = false;
    emit FoundNext(found >= 0, what, found, &cancel);
    if (found >= 0 || cancel)
        return;
    ui().message(m_dialog, tr("Search Complete."), UiServices::Buttons::Ok, UiServices::Icon::None);
    focusDocument();
}

void clsFindandReplace::findNext(const QString& what, int flags)
{
    reportSearch(search(what, flags), what);
}

// Replaces the selection, then goes on to the next hit. A cancelled replacement leaves the text
// alone but still searches on, which lets a handler skip single hits.
void clsFindandReplace::replace(const QString& what, const QString& with, int flags)
{
    RichTextBox& box = *m_textWindow;
    if (box.SelLength() == 0) {
        focusDocument();
        return;
    }
    bool cancel = false;
    emit BeforeReplace(what, with, box.SelStart(), &cancel);
    if (!cancel) {
        QTextCursor cursor = box.textCursor();
        cursor.insertText(with); // one undo step
        box.setTextCursor(cursor);
    }
    // The insertion may have shifted everything behind it, so the search below needs the new text.
    // The caret now stands after the inserted text, and the search continues from there.
    m_cachedText = box.Text();
    if (m_cachedText.isEmpty())
        return;
    reportSearch(search(what, flags), what);
}

void clsFindandReplace::replaceAll(const QString& what, const QString& with, int flags)
{
    RichTextBox& box = *m_textWindow;
    const int selStart = box.SelStart();
    const int selLength = box.SelLength();
    bool cancel = false;
    emit BeforeReplaceAll(what, with, &cancel);
    if (!cancel && selLength > 0 && !what.isEmpty()) {
        // The occurrences in the order one replacement after another would meet them: the selection
        // when it is one, those after it, then from the top those before it. Each is replaced once.
        // A selection that is not what is searched for (the user changed "Find what") stays as it is.
        const bool matchCase = flags & frmFindReplace::FR_MATCHCASE;
        const bool wholeWord = flags & frmFindReplace::FR_WHOLEWORD;
        const int whatLength = int(what.size());
        // Equal length alone is not enough: find must also hit exactly at selStart, which applies
        // the same case and whole-word rules as for the other occurrences.
        const bool selectionMatches =
            selLength == whatLength && find(box.Text(), what, selStart, matchCase, wholeWord) == selStart;
        const int from = selectionMatches ? selStart + selLength : selStart;
        std::vector<std::pair<int, int>> order;
        if (selectionMatches)
            order.emplace_back(selStart, selLength);
        // Stepping by the whole length keeps the ranges apart: "aa" is taken once in "aaa".
        for (int at = find(m_cachedText, what, from, matchCase, wholeWord); at >= 0;
             at = find(m_cachedText, what, at + whatLength, matchCase, wholeWord))
            order.emplace_back(at, whatLength);
        if (from != 0) {
            // Only hits that end at or before the selection's start are taken, so none collected
            // above is entered twice. In "cat dog cat cat" with the "cat" at 8 selected, the order
            // becomes 8, 12, 0.
            for (int at = find(m_cachedText, what, 0, matchCase, wholeWord); at >= 0 && at + whatLength <= selStart;
                 at = find(m_cachedText, what, at + whatLength, matchCase, wholeWord))
                order.emplace_back(at, whatLength);
        }
        if (order.empty()) {
            focusDocument();
            return;
        }
        // Applied from the end of the text backwards, so the positions still to do stay valid; the
        // caret ends after the replacement done last in that order, which later edits carry along.
        const auto last = order.back();
        std::vector<std::pair<int, int>> byPosition = order;
        std::sort(byPosition.begin(), byPosition.end());
        QTextCursor edit(box.document());
        QTextCursor caret;
        // The edit block makes all the replacements a single undo step.
        edit.beginEditBlock();
        for (auto it = byPosition.rbegin(); it != byPosition.rend(); ++it) {
            // Converted just before each edit; the text in front of it is still unchanged, so the
            // index still fits.
            edit.setPosition(box.documentPositionOf(it->first));
            edit.setPosition(box.documentPositionOf(it->first + it->second), QTextCursor::KeepAnchor);
            edit.insertText(with);
            // A copied cursor moves with later edits. With "lion" for "cat" in "cat dog cat cat",
            // starting from the first "cat", the caret is set at 16 and the edits at 8 and 0 push
            // it to 18.
            if (*it == last)
                caret = edit;
        }
        edit.endEditBlock();
        if (!caret.isNull())
            box.setTextCursor(caret);
        m_cachedText = box.Text();
    }
    focusDocument();
}

void clsFindandReplace::focusDocument()
{
    if (!m_textWindow)
        return;
    m_textWindow->activateWindow();
    m_textWindow->setFocus();
}
