#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class frmImageMain;

// "File Properties/Operations": the name, size, time and attributes of the viewer's current file,
// with its attributes to change and the file to delete, copy, or move and rename.
class frmFileOperations : public QDialog
{
    Q_OBJECT

public:
    explicit frmFileOperations(frmImageMain& viewer);

    QString PicFile;
    QString FileNameStr;

private:
    void GetFileInfo();
    void GetTextAttributes();
    void ToggleEnabled(bool enabled);
    void Uncheck();
    void showNoFile();
    void applyAttributes();
    void normalToggled(bool checked);
    void deleteFile();
    void copyOrMove(bool move);
    void clearDetails();

    frmImageMain& m_viewer;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblModified = nullptr;
    QLabel* lblAttr = nullptr;
    QCheckBox* chkReadOnly = nullptr;
    QCheckBox* chkHidden = nullptr;
    QCheckBox* chkNormal = nullptr;
    QCheckBox* chkArchive = nullptr;
    QCheckBox* chkSystem = nullptr;
    QCheckBox* chkTemporary = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdMove = nullptr;
};
