#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>

class QEvent;
class RichTextBox;
class clsSubClass;
class frmFindReplace;

// A document's find and replace: opens the modeless replace dialog on the document's control,
// prefilled with the selection or the word at the caret, and carries out what the dialog asks.
//
// Searching runs over the text as it was when the dialog opened or after the last replacement
// (positions count a paragraph break as CR LF, like Text). With "whole word", an occurrence inside
// a longer word is passed over and the search goes on to the next one. Replace All replaces every
// occurrence that was in the text when it started, once: the replacements are never searched again,
// so it ends even when the replacement contains the text searched for, and it is one undo step.
class clsFindandReplace : public QObject
{
    Q_OBJECT

public:
    explicit clsFindandReplace(QObject* parent = nullptr);
    ~clsFindandReplace() override;

    // True when a dialog opened; an empty document opens none.
    bool ShowReplace(RichTextBox* textWindow);
    frmFindReplace* hWndDialog() const;
    void Terminate();

    // Initial flags of a new dialog.
    int WholeWord = 0;
    int MatchCase = 0;
    int UpDown = 1;
    int ShowHelp = 0;

    // A word ends at any of these.
    static bool isSeparator(QChar c);
    // The word around a caret at `caret`, as [start, end) of `text`.
    static std::pair<int, int> wordAt(const QString& text, int caret);
    // The first occurrence of `what` at or after `from`, or -1; with `wholeWord` only one with a
    // separator or an end of the text on both sides.
    static int find(const QString& text, const QString& what, int from, bool matchCase, bool wholeWord);

    const QString& cachedText() const { return m_cachedText; }

signals:
    void FoundNext(bool didFind, const QString& strFindWhat, int lStart, bool* Cancel);
    void BeforeReplace(const QString& strFindWhat, const QString& strReplaceWith, int lStart, bool* Cancel);
    void BeforeReplaceAll(const QString& strFindWhat, const QString& strReplaceWith, bool* Cancel);
    void Terminated();

private:
    void onMessage(QObject* hwnd, QEvent* uMsg, long* lRetVal);
    QString initialFindText();
    // Selects the next occurrence after the selection, wrapping once; its position or -1.
    int search(const QString& what, int flags);
    void findNext(const QString& what, int flags);
    void replace(const QString& what, const QString& with, int flags);
    void replaceAll(const QString& what, const QString& with, int flags);
    void reportSearch(int found, const QString& what);
    void focusDocument();
    void closeDialog();

    QPointer<RichTextBox> m_textWindow;
    QPointer<frmFindReplace> m_dialog;
    QString m_cachedText;
    std::unique_ptr<clsSubClass> Messages;
};
