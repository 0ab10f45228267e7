#include "platform/QtUiServices.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

QMessageBox::StandardButtons toQt(UiServices::Buttons buttons)
{
    using B = UiServices::Buttons;
    switch (buttons) {
    case B::Ok:
        return QMessageBox::Ok;
    case B::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case B::YesNo:
    case B::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case B::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case B::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case B::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toQt(UiServices::Icon icon)
{
    using I = UiServices::Icon;
    switch (icon) {
    case I::None:
        return QMessageBox::NoIcon;
    case I::Information:
        return QMessageBox::Information;
    case I::Question:
        return QMessageBox::Question;
    case I::Exclamation:
        return QMessageBox::Warning;
    case I::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

UiServices::Answer fromQt(int button)
{
    using A = UiServices::Answer;
    switch (button) {
    case QMessageBox::Yes:
        return A::Yes;
    case QMessageBox::No:
        return A::No;
    case QMessageBox::Retry:
        return A::Retry;
    case QMessageBox::Abort:
        return A::Abort;
    case QMessageBox::Ignore:
        return A::Ignore;
    case QMessageBox::Cancel:
        return A::Cancel;
    default:
        return A::Ok;
    }
}

void prepare(QFileDialog& dialog, const UiServices::FileRequest& request)
{
    dialog.setWindowTitle(request.title);
    if (!request.initialDir.isEmpty() && QFileInfo(request.initialDir).isDir())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const QStringList filters = UiServices::qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    dialog.setDefaultSuffix(request.defaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialog.setOption(QFileDialog::ReadOnly, false);
}

} // namespace

UiServices::Answer QtUiServices::showMessage(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                             const QString& title)
{
    // Texts break lines with CR LF or a lone CR as the older program wrote them.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    QMessageBox box(toQt(icon), title, shown, toQt(buttons), parent);
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    return fromQt(box.exec());
}

std::optional<QString> QtUiServices::inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                              const QString& defaultText)
{
    bool ok = false;
    QString text = QInputDialog::getText(parent, title.isEmpty() ? applicationTitle() : title, prompt,
                                         QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtUiServices::passwordBox(QWidget* parent, const QString& prompt, const QString& title)
{
    bool ok = false;
    QString text = QInputDialog::getText(parent, title.isEmpty() ? applicationTitle() : title, prompt,
                                         QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtUiServices::openFile(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QStringList> QtUiServices::openFiles(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> QtUiServices::saveFile(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent);
    prepare(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtUiServices::browseForFolder(QWidget* parent, const QString& title, const QString& start)
{
    const QString dir = QFileDialog::getExistingDirectory(parent, title, start);
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<QFont> QtUiServices::chooseFont(QWidget* parent, const QFont& initial, const QString& title)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent, title);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtUiServices::chooseColor(QWidget* parent, const QColor& initial, const QString& title)
{
    const QColor color = QColorDialog::getColor(initial, parent, title);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool QtUiServices::print(QWidget* parent, QPrinter& printer, PrintRequest& request)
{
    QPrintDialog dialog(&printer, parent);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.allowPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.allowSelection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.selectionChosen = dialog.printRange() == QAbstractPrintDialog::Selection;
    return true;
}

bool QtUiServices::pageSetup(QWidget* parent, QPrinter& printer, const QString& title)
{
    QPageSetupDialog dialog(&printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}
