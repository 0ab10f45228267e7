#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The modeless replace dialog: find what, replace with, whole word, match case, and Find Next,
// Replace, Replace All and Cancel. It does no searching itself: every button becomes a
// FindReplaceEvent sent to the text window it was opened for, as does its closing.
class frmFindReplace : public QDialog
{
    Q_OBJECT

public:
    // Flags of the request, as the text window receives them.
    enum Flag {
        FR_DOWN = 0x1,
        FR_WHOLEWORD = 0x2,
        FR_MATCHCASE = 0x4,
        FR_FINDNEXT = 0x8,
        FR_REPLACE = 0x10,
        FR_REPLACEALL = 0x20,
        FR_DIALOGTERM = 0x40,
        FR_SHOWHELP = 0x80,
    };
    static constexpr int BufferSize = 1024; // characters, the last one kept for the terminator

    frmFindReplace(QObject* textWindow, int flags, const QString& findWhat, QWidget* parent = nullptr);

    int flags() const;

    // Closes without telling the text window (its owner is going away).
    void dismiss();

public slots:
    // Escape closes the dialog like Cancel and the close box.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void notify(int action);
    void updateButtons();

    QPointer<QObject> m_textWindow;
    QLineEdit* m_findWhat;
    QLineEdit* m_replaceWith;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QPushButton* m_findNext;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
    QPushButton* m_cancel;
    QPushButton* m_help;
    bool m_dismissed = false;
};
