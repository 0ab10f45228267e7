#pragma once

#include <QString>

class QWidget;

// The open-file dialog in one call with plain arguments, for windows without a dialog of their
// own. Arguments marked in/out are overwritten on return.
class GCommonDialog
{
public:
    // What the dialog returned last time: 1 chosen, 0 cancelled or failed.
    qint32 APIReturn = 0;
    // Set only when the dialog failed in a way other than a cancel; otherwise 0.
    qint32 ExtendedError = 0;

    static constexpr int MaxPath = 260;
    // The name did not fit the 260-character buffer.
    static constexpr qint32 FNERR_BUFFERTOOSMALL = 0x3003;
    static constexpr qint32 OFN_READONLY = 0x1;
    static constexpr qint32 OFN_HIDEREADONLY = 0x4;
    static constexpr qint32 OFN_ENABLEHOOK = 0x20;
    static constexpr qint32 OFN_ENABLETEMPLATE = 0x40;
    static constexpr qint32 OFN_ALLOWMULTISELECT = 0x200;
    static constexpr qint32 OFN_FILEMUSTEXIST = 0x1000;

    // True when the user chose a file. `Filter` holds "description|pattern" pairs separated by "|"
    // or ":"; on return it is the chosen pair as description, a zero character, pattern.
    // `Owner` null stands for "no owner".
    bool VBGetOpenFileName(QString& FileName, QString& FileTitle, bool FileMustExist, bool MultiSelect, bool& ReadOnly,
                           bool HideReadOnly, QString& Filter, int& FilterIndex, const QString& InitDir,
                           const QString& DlgTitle, const QString& DefaultExt, QWidget* Owner, qint32& flags);

    // The usual single-file call: one file, no starting folder, the first filter shown; the chosen
    // path, or an empty text.
    QString chooseFile(QWidget* Owner, const QString& DlgTitle, const QString& Filter, bool FileMustExist,
                       bool HideReadOnly, const QString& DefaultExt = {});

    // The dialog flags a request asks for, hook and template flags removed.
    static qint32 requestFlags(qint32 flags, bool MultiSelect, bool ReadOnly, bool HideReadOnly, bool FileMustExist);
    // "A|*.a:B|*.b" as description/pattern pairs, ":" and "|" alike.
    static QList<QPair<QString, QString>> filterPairs(const QString& filter);
};
