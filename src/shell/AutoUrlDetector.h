#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>
#include <utility>

class QTextBlock;
class QTextDocument;
class QTextEdit;

// Web addresses in a text control, recognised as they are typed and drawn as links. The links are
// only drawn, never stored in the document: they do not enter the undo history or the saved file.
// A left click that is pressed and released on the same link is signalled as linkClicked, and also
// reported to the control's parent window as a LinkNotifyEvent for windows that subclass it.
class AutoUrlDetector : public QObject
{
    Q_OBJECT

public:
    explicit AutoUrlDetector(QTextEdit* control);
    ~AutoUrlDetector() override;

    // Ranges [start, end) of the web addresses in one paragraph of text.
    static QList<std::pair<int, int>> findLinks(const QString& paragraph);

    // Stops following the document and leaves its drawing as it is, for a control that is going
    // away: taking the links out means laying out the whole text again.
    void forgetDocument();

    // The link under a point of the control's viewport, as document positions [start, end).
    std::optional<std::pair<int, int>> linkAt(const QPoint& viewportPos) const;

signals:
    // The characters of the link that was clicked.
    void linkClicked(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followDocument();
    void onContentsChange(int position, int removed, int added);
    // Finds the links of the paragraphs from `first` to `last` and draws them; true when any changed.
    bool mark(const QTextBlock& first, const QTextBlock& last);
    void clearAll();
    // Has the view redraw a range without the control reporting a change of its content.
    void redraw(int from, int to);
    void notify(QEvent::Type mouseMessage, std::pair<int, int> link);

    QTextEdit* m_control;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_contentsConnection;
    bool m_marking = false;
    std::optional<std::pair<int, int>> m_pressed;
    bool m_overLink = false;
};
