#pragma once

#include "platform/UiServices.h"

#include <QWidget>

#include <memory>

class QEvent;
class RichTextBox;
class clsFindandReplace;
class clsSubClass;

// A Nubo-Word document: one rich-text control laid out in millimetres, change tracking by the
// length of its RTF, and the save prompt when it closes. Closing is refused only when the user
// asked for the changes to be saved and they could not be: the text is never lost that way.
class frmDocument : public QWidget
{
    Q_OBJECT

public:
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    RichTextBox* rtfTextBox = nullptr;
    // Ctrl+F in the control opens its replace dialog.
    std::unique_ptr<clsFindandReplace> FindDialog;
    // Serves this window while its links are on, for code that handles link clicks as its messages.
    std::unique_ptr<clsSubClass> FormSubClass;
    // This window's own file dialog; its settings persist between uses.
    UiServices::FileRequest dlgCommonDialog;

    // What became of a save: written, the file dialog cancelled, or not written (the failure has
    // been shown, or the user declined a change the save needed).
    enum class SaveResult { Saved, Cancelled, NotSaved };

    void unDirty();
    void doclengthupdate();
    // The save dialogs of the closing prompt.
    SaveResult FileSaveAsRtf();
    SaveResult FileSaveAsTxt();
    // Bullet commands of the toolbar.
    void bullet();
    void getindent();
    void removeindent();
    // The margins dialog, modal.
    void getmargins();

    bool changed() const { return m_changed; }
    qsizetype savedLength() const { return m_savedLength; }
    // The file the document was read from or last saved as; the caption shows it. Empty for a
    // document never saved, whatever its caption says in the user's language.
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path);
    bool isUntitled() const { return m_filePath.isEmpty(); }
    // Writes the document to `path`, RTF or plain text; shows the system error box when it fails.
    // Plain text that no longer fits its file's encoding is written as UTF-8 if the user agrees.
    SaveResult writeTo(const QString& path, bool rich);

    static constexpr double MaxEditWidthMm = 200.0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshToolbar();
    void layoutControls();
    SaveResult saveAs(bool rich);
    // The closing prompt; false when the user wanted the changes saved and they were not.
    bool offerToSave();

    QString m_filePath;
    qsizetype m_savedLength = 0;
    bool m_changed = false;
    bool m_loaded = false;
};
