/*
 * Connects the two questions of a CGUnzipFiles to message boxes and writes the answers into the
 * signals' reference arguments. Calling it twice for one object would connect twice and ask twice.
 */
#include "archive/ui/UnzipFilesPrompts.h"

#include "archive/engine/CGUnzipFiles.h"
#include "archive/ziplib/InfoZipApi.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace UnzipFilesPrompts {

void askWithDialogs(CGUnzipFiles& unzip, QWidget* owner)
{
    // Becomes null when the owner is destroyed, so a later question does not use a dangling
    // parent.
    const QPointer<QWidget> parent(owner);
    QObject::connect(&unzip, &CGUnzipFiles::OverWritePrompt, &unzip, [parent](const QString& file, int& response) {
        const UiServices::Answer answer =
            ui().message(parent, QCoreApplication::translate("UnzipFilesPrompts", "Overwrite %1?").arg(file),
                         UiServices::Buttons::YesNoCancel, UiServices::Icon::Exclamation,
                         QCoreApplication::translate("UnzipFilesPrompts", "VBUnZip32 - File Already Exists!"));
        switch (answer) {
        case UiServices::Answer::No:
            response = infozip::kReplaceNo;
            break;
        // Cancel gives kReplaceNone, where No gives kReplaceNo.
        case UiServices::Answer::Cancel:
            response = infozip::kReplaceNone;
            break;
        // Yes, and any answer not listed above, overwrites.
        default:
            response = infozip::kReplaceYes;
            break;
        }
    });
    QObject::connect(&unzip, &CGUnzipFiles::PasswordRequest, &unzip, [parent](QString& password, bool& cancel) {
        const std::optional<QString> answer =
            ui().passwordBox(parent, QCoreApplication::translate("UnzipFilesPrompts", "Please Enter The Password!"),
                             UiServices::applicationTitle());
        // An empty text that was confirmed is passed on as the password; only a missing answer
        // cancels.
        if (answer)
            password = *answer;
        else
            cancel = true;
    });
}

} // namespace UnzipFilesPrompts
