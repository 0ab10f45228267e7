#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractTextDocumentLayout;
class QTextDocument;
class QTextEdit;

// Lays out a large document between events in slices of a few milliseconds. Left to itself, Qt lays
// a document out in steps that grow to 200,000 characters, each of which freezes the window for a
// noticeable time. Qt's own layout timer is held back meanwhile; the scroll bar follows every slice.
// Paragraphs that an edit during the layout left without a layout (Qt then takes the layout for
// complete) are laid out at the end.
class BackgroundLayout : public QObject
{
public:
    // Documents smaller than this are laid out by Qt alone.
    static constexpr int MinimumCharacters = 100000;

    // Takes over the layout of `view`'s document until it is complete; the object then deletes itself.
    static void start(QTextEdit* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BackgroundLayout(QTextEdit* view);
    void slice();
    void finish();

    QPointer<QTextEdit> m_view;
    QPointer<QTextDocument> m_document;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    QTimer m_timer;
};
