#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// Every message box, input box and common dialog of the suite goes through here, so tests can
// answer them from a script and check the exact texts. Windows reach the one instance through ui().
class UiServices
{
public:
    enum class Icon { None, Information, Question, Exclamation, Critical };
    // YesNoDefaultNo: Yes and No with No preselected, for questions whose Yes cannot be undone.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, YesNoDefaultNo };
    enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    // A file dialog as the suite describes it. `filter` keeps the "Description|*.a;*.b|..." form.
    struct FileRequest
    {
        QString title;
        QString fileName;
        QString initialDir;
        QString defaultExt;
        QString filter;
        int filterIndex = 1;
        bool overwritePrompt = false;
        bool fileMustExist = false;
        bool multiSelect = false;
    };

    // What the font dialog shows and what it returns: the font with its effects, and the colour
    // (none while the text has several and the user has not chosen one).
    struct FontChoice
    {
        QFont font;
        std::optional<QColor> colour;
    };

    struct PrintRequest
    {
        QString title;
        bool allowPageRange = false;
        bool allowSelection = false;
        bool selectionChosen = false;
    };

    virtual ~UiServices() = default;

    // An empty title shows the program's title, as every message box of the suite does.
    Answer message(QWidget* parent, const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const QString& title = {});

    virtual std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // As inputBox, with what is typed hidden.
    virtual std::optional<QString> passwordBox(QWidget* parent, const QString& prompt, const QString& title) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> openFile(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QStringList> openFiles(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QString> browseForFolder(QWidget* parent, const QString& title, const QString& start) = 0;
    // Opens on the initial font's own style (a family whose upright style is called "Book" stays
    // upright) and colour; nullopt when the user cancels.
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial, const QString& title) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial, const QString& title) = 0;
    // Lets the user choose the printer and its options; false when cancelled.
    virtual bool print(QWidget* parent, QPrinter& printer, PrintRequest& request) = 0;
    virtual bool pageSetup(QWidget* parent, QPrinter& printer, const QString& title) = 0;

    static QString applicationTitle();
    // "Rich Text Format (*.rtf)|*.rtf" -> "Rich Text Format (*.rtf)" entries of a Qt name filter list:
    // each shows its patterns once, separated by blanks as Qt reads them.
    static QStringList qtNameFilters(const QString& filter);
    // The family's own name for the style of `font` (e.g. "Book" for an upright DejaVu Serif), or
    // an empty text when the family has none that matches.
    static QString styleNameOf(const QFont& font);

protected:
    virtual Answer showMessage(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                               const QString& title) = 0;
};

UiServices& ui();
// Installs the services the program uses from now on and returns the previous ones.
std::unique_ptr<UiServices> setUiServices(std::unique_ptr<UiServices> services);
