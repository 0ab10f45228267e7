/*
 * Puts Qt dialogs behind the UiServices interface, so code holding a UiServices reference reaches
 * them through virtual calls. The class declares no data members, so what a dialog needs arrives
 * as arguments. Answers come back as optionals, which keep "no result" apart from an empty text or
 * list, or as a bool.
 */
#pragma once

#include "platform/UiServices.h"

// The real dialogs: QMessageBox, QInputDialog, QFileDialog, QFontDialog, QColorDialog, QPrintDialog.
class QtUiServices : public UiServices
{
public:
    std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> passwordBox(QWidget* parent, const QString& prompt, const QString& title) override;
    std::optional<QString> openFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QStringList> openFiles(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> saveFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> browseForFolder(QWidget* parent, const QString& title, const QString& start) override;
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial, const QString& title) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial, const QString& title) override;
    // Both printer and request are non-const references, so the call may change either; don't pass
    // objects that must stay as they were.
    bool print(QWidget* parent, QPrinter& printer, PrintRequest& request) override;
    bool pageSetup(QWidget* parent, QPrinter& printer, const QString& title) override;

    // The width a message box needs so that the window manager can show `title` whole.
    static int messageTitleWidth(const QString& title);

protected:
    // Protected, so outside code cannot call it through this type.
    Answer showMessage(QWidget* parent, const QString& text, Buttons buttons, Icon icon, const QString& title) override;
};
