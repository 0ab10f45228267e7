#pragma once

#include "platform/UiServices.h"

#include <QList>
#include <QPageLayout>
#include <QString>

#include <deque>
#include <functional>
#include <variant>

// Records every dialog the program asks for and answers from a script. A dialog that comes without
// a matching scripted answer is recorded in unexpected() and answered as cancelled, so a test
// never blocks on a real window and can tell exactly what it was not ready for.
class ScriptedUiServices : public UiServices
{
public:
    enum class Kind { Message, Input, OpenFile, OpenFiles, SaveFile, Folder, Font, Color, Print, PageSetup };

    struct Call
    {
        Kind kind;
        QString title;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        FileRequest file;
        PrintRequest print;
        bool masked = false; // an input box that hides what is typed
        FontChoice font = {}; // what a font dialog opened on
    };

    // Answers, consumed in order.
    void answerMessage(Answer answer);
    void answerInput(std::optional<QString> text);
    void answerFile(std::optional<QString> path); // open or save
    void answerFiles(std::optional<QStringList> paths);
    void answerFolder(std::optional<QString> path);
    // A chosen font leaves the colour as the dialog showed it, unless one is given.
    void answerFont(std::optional<QFont> font);
    void answerFont(const QFont& font, const std::optional<QColor>& colour);
    // OK without a change: the font and colour the dialog opened on.
    void answerFontAsShown();
    void answerColor(std::optional<QColor> color);
    // `configure` may set the printer up (e.g. a PDF file) before the program prints.
    void answerPrint(bool accepted, std::function<void(QPrinter&, PrintRequest&)> configure = {});
    void answerPageSetup(bool accepted, std::function<void(QPrinter&)> configure = {});

    const QList<Call>& calls() const { return m_calls; }
    QList<Call> messages() const;
    const QStringList& unexpected() const { return m_unexpected; }
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

    std::optional<QString> inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> passwordBox(QWidget* parent, const QString& prompt, const QString& title) override;
    std::optional<QString> openFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QStringList> openFiles(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> saveFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> browseForFolder(QWidget* parent, const QString& title, const QString& start) override;
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial, const QString& title) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial, const QString& title) override;
    bool print(QWidget* parent, QPrinter& printer, PrintRequest& request) override;
    bool pageSetup(QWidget* parent, QPrinter& printer, const QString& title) override;

protected:
    Answer showMessage(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                       const QString& title) override;

private:
    struct PrintAnswer
    {
        bool accepted;
        std::function<void(QPrinter&, PrintRequest&)> configure;
    };
    struct PageSetupAnswer
    {
        bool accepted;
        std::function<void(QPrinter&)> configure;
    };
    struct FontAnswer
    {
        std::optional<QFont> font;
        bool keepColour = true;
        std::optional<QColor> colour = std::nullopt;
        bool asShown = false;
    };
    using AnswerValue = std::variant<Answer, std::optional<QString>, std::optional<QStringList>, FontAnswer,
                                     std::optional<QColor>, PrintAnswer, PageSetupAnswer>;
    struct Scripted
    {
        Kind kind;
        AnswerValue value;
    };

    // The next answer when it is of `kind`; otherwise records the call as unexpected.
    const AnswerValue* take(Kind kind, const Call& call);

    std::deque<Scripted> m_answers;
    std::optional<Scripted> m_current;
    QList<Call> m_calls;
    QStringList m_unexpected;
};

QString toString(ScriptedUiServices::Kind kind);
