/*
 * Stands in for the program's dialogs with a first-in, first-out queue of answers. The answer
 * methods push a kind and a value; each dialog method describes the request as a Call and hands it
 * to take(), which logs it and either releases the front answer or notes the call as unexpected.
 * The dialog method then unpacks the value, or returns its cancelled result when there is none.
 * Order matters across kinds, because only the front of the queue is ever compared.
 */
#include "ScriptedUiServices.h"

namespace {

using K = ScriptedUiServices::Kind;

// OpenFiles stays apart from the other two because its answer holds a QStringList: letting it
// match would make std::get throw on the wrong variant alternative.
bool sameKind(K scripted, K asked)
{
    // One scripted file answer serves an open or a save dialog alike.
    auto isFile = [](K k) { return k == K::OpenFile || k == K::SaveFile; };
    return scripted == asked || (isFile(scripted) && isFile(asked));
}

} // namespace

QString toString(ScriptedUiServices::Kind kind)
{
    switch (kind) {
    case K::Message:
        return QStringLiteral("message");
    case K::Input:
        return QStringLiteral("input");
    case K::OpenFile:
        return QStringLiteral("open file");
    case K::OpenFiles:
        return QStringLiteral("open files");
    case K::SaveFile:
        return QStringLiteral("save file");
    case K::Folder:
        return QStringLiteral("folder");
    case K::Font:
        return QStringLiteral("font");
    case K::Color:
        return QStringLiteral("colour");
    case K::Print:
        return QStringLiteral("print");
    case K::PageSetup:
        return QStringLiteral("page setup");
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return {};
}

// The kind and the type of the value must be pushed as a pair that the dialog method can unpack
// with std::get. In the optional answers, nullopt scripts a dialog that the user cancels, which
// counts as expected.
void ScriptedUiServices::answerMessage(Answer answer) { m_answers.push_back({K::Message, answer}); }
void ScriptedUiServices::answerInput(std::optional<QString> text) { m_answers.push_back({K::Input, text}); }
void ScriptedUiServices::answerFile(std::optional<QString> path) { m_answers.push_back({K::OpenFile, path}); }
void ScriptedUiServices::answerFiles(std::optional<QStringList> paths) { m_answers.push_back({K::OpenFiles, paths}); }
void ScriptedUiServices::answerFolder(std::optional<QString> path) { m_answers.push_back({K::Folder, path}); }
// Leaves keepColour at its default of true, so chooseFont() returns the colour the dialog opened
// with.
void ScriptedUiServices::answerFont(std::optional<QFont> font) { m_answers.push_back({K::Font, FontAnswer{font}}); }

void ScriptedUiServices::answerFont(const QFont& font, const std::optional<QColor>& colour)
{
    // With keepColour false the given colour is passed on as it is, so an empty one gives a choice
    // without a colour rather than the initial one.
    m_answers.push_back({K::Font, FontAnswer{font, false, colour}});
}

void ScriptedUiServices::answerFontAsShown()
{
    // The QFont() is only a filler: chooseFont() looks at asShown first and returns its initial
    // choice untouched.
    m_answers.push_back({K::Font, FontAnswer{QFont(), true, std::nullopt, true}});
}
void ScriptedUiServices::answerColor(std::optional<QColor> color) { m_answers.push_back({K::Color, color}); }

void ScriptedUiServices::answerPrint(bool accepted, std::function<void(QPrinter&, PrintRequest&)> configure)
{
    // The callback is kept with the answer and runs when the dialog is asked for, and then only if
    // accepted is true.
    m_answers.push_back({K::Print, PrintAnswer{accepted, std::move(configure)}});
}

void ScriptedUiServices::answerPageSetup(bool accepted, std::function<void(QPrinter&)> configure)
{
    m_answers.push_back({K::PageSetup, PageSetupAnswer{accepted, std::move(configure)}});
}

QList<ScriptedUiServices::Call> ScriptedUiServices::messages() const
{
    QList<Call> result;
    for (const Call& call : m_calls)
        if (call.kind == K::Message)
            result.append(call);
    return result;
}

void ScriptedUiServices::clear()
{
    m_answers.clear();
    m_calls.clear();
    m_unexpected.clear();
}

// Logs the call whether or not it can be answered. On a mismatch the front answer stays queued, so
// it can still serve a later call and otherwise counts in pendingAnswers(). With an input answer
// in front, a message titled "Save" with the text "Keep?" is noted as: message "Save": Keep?
// (scripted: input).
const ScriptedUiServices::AnswerValue* ScriptedUiServices::take(Kind kind, const Call& call)
{
    m_calls.append(call);
    if (m_answers.empty() || !sameKind(m_answers.front().kind, kind)) {
        m_unexpected.append(toString(kind) + QStringLiteral(" \"") + call.title + QStringLiteral("\": ") + call.text +
                            (m_answers.empty() ? QStringLiteral(" (nothing scripted)")
                                               : QStringLiteral(" (scripted: ") + toString(m_answers.front().kind) +
                                                     u')'));
        return nullptr;
    }
    // Moved out of the queue before the pop, so the returned pointer stays valid until the next
    // call that finds a match replaces m_current.
    m_current = std::move(m_answers.front());
    m_answers.pop_front();
    return &m_current->value;
}

UiServices::Answer ScriptedUiServices::showMessage(QWidget*, const QString& text, Buttons buttons, Icon icon,
                                                   const QString& title)
{
    const AnswerValue* answer = take(K::Message, {K::Message, title, text, icon, buttons, {}, {}});
    // A box with only an OK button has no cancel to report, so it is answered with Ok.
    if (!answer)
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    return std::get<Answer>(*answer);
}

std::optional<QString> ScriptedUiServices::inputBox(QWidget*, const QString& prompt, const QString& title,
                                                    const QString& defaultText)
{
    Call call{K::Input, title, prompt, Icon::None, Buttons::OkCancel, {}, {}};
    // Call has no field for a default text, so a test finds it in file.fileName.
    call.file.fileName = defaultText;
    const AnswerValue* answer = take(K::Input, call);
    return answer ? std::get<std::optional<QString>>(*answer) : std::nullopt;
}

std::optional<QString> ScriptedUiServices::passwordBox(QWidget*, const QString& prompt, const QString& title)
{
    // Asked as Input, so answerInput() serves password boxes too; the final true sets masked,
    // which tells the two apart in calls().
    Call call{K::Input, title, prompt, Icon::None, Buttons::OkCancel, {}, {}, true};
    const AnswerValue* answer = take(K::Input, call);
    return answer ? std::get<std::optional<QString>>(*answer) : std::nullopt;
}

std::optional<QString> ScriptedUiServices::openFile(QWidget*, const FileRequest& request)
{
    const AnswerValue* answer = take(K::OpenFile, {K::OpenFile, request.title, {}, Icon::None, Buttons::Ok, request, {}});
    return answer ? std::get<std::optional<QString>>(*answer) : std::nullopt;
}

std::optional<QStringList> ScriptedUiServices::openFiles(QWidget*, const FileRequest& request)
{
    const AnswerValue* answer =
        take(K::OpenFiles, {K::OpenFiles, request.title, {}, Icon::None, Buttons::Ok, request, {}});
    return answer ? std::get<std::optional<QStringList>>(*answer) : std::nullopt;
}

std::optional<QString> ScriptedUiServices::saveFile(QWidget*, const FileRequest& request)
{
    // Logged as SaveFile although answerFile() queues its answer as OpenFile; sameKind() lets the
    // two meet.
    const AnswerValue* answer = take(K::SaveFile, {K::SaveFile, request.title, {}, Icon::None, Buttons::Ok, request, {}});
    return answer ? std::get<std::optional<QString>>(*answer) : std::nullopt;
}

std::optional<QString> ScriptedUiServices::browseForFolder(QWidget*, const QString& title, const QString& start)
{
    Call call{K::Folder, title, {}, Icon::None, Buttons::Ok, {}, {}};
    // The start folder is logged in file.initialDir.
    call.file.initialDir = start;
    const AnswerValue* answer = take(K::Folder, call);
    return answer ? std::get<std::optional<QString>>(*answer) : std::nullopt;
}

std::optional<UiServices::FontChoice> ScriptedUiServices::chooseFont(QWidget*, const FontChoice& initial,
                                                                      const QString& title)
{
    // The family name becomes the call's text, so an unexpected font dialog is reported with the
    // font it opened on; the full choice goes into call.font.
    Call call{K::Font, title, initial.font.family(), Icon::None, Buttons::Ok, {}, {}};
    call.font = initial;
    const AnswerValue* answer = take(K::Font, call);
    if (!answer)
        return std::nullopt;
    const auto& scripted = std::get<FontAnswer>(*answer);
    // The order of the tests counts: asShown wins over the filler font, then a missing font means
    // cancelled, and only a real font gets as far as the choice of colour.
    if (scripted.asShown)
        return initial;
    if (!scripted.font)
        return std::nullopt;
    return FontChoice{*scripted.font, scripted.keepColour ? initial.colour : scripted.colour};
}

std::optional<QColor> ScriptedUiServices::chooseColor(QWidget*, const QColor& initial, const QString& title)
{
    // The initial colour is logged by name, so red appears as #ff0000.
    const AnswerValue* answer = take(K::Color, {K::Color, title, initial.name(), Icon::None, Buttons::Ok, {}, {}});
    return answer ? std::get<std::optional<QColor>>(*answer) : std::nullopt;
}

bool ScriptedUiServices::print(QWidget*, QPrinter& printer, PrintRequest& request)
{
    // The request is copied into the log before configure can change it, so calls() shows what the
    // program asked for.
    const AnswerValue* answer = take(K::Print, {K::Print, request.title, {}, Icon::None, Buttons::Ok, {}, request});
    if (!answer)
        return false;
    const auto& scripted = std::get<PrintAnswer>(*answer);
    // Changes reach the caller through the two references. The callback runs from the answer held
    // in m_current, so it must not bring up another scripted dialog, whose answer would replace
    // it.
    if (scripted.accepted && scripted.configure)
        scripted.configure(printer, request);
    return scripted.accepted;
}

bool ScriptedUiServices::pageSetup(QWidget*, QPrinter& printer, const QString& title)
{
    const AnswerValue* answer = take(K::PageSetup, {K::PageSetup, title, {}, Icon::None, Buttons::Ok, {}, {}});
    if (!answer)
        return false;
    const auto& scripted = std::get<PageSetupAnswer>(*answer);
    if (scripted.accepted && scripted.configure)
        scripted.configure(printer);
    return scripted.accepted;
}
