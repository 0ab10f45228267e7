#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// "File Exists": asks whether an extracted file may replace the copy already on disk.
class frmOverwrite : public QDialog
{
    Q_OBJECT

public:
    enum class Reply { Yes, No, Cancel };

    explicit frmOverwrite(QWidget* parent = nullptr);

    void setTheCaption(const QString& text);
    Reply Response() const { return m_response; }
    bool ApplyToAll() const { return m_applyToAll; }

    // The replace code the extraction library expects for what the user answered.
    int replaceCode() const;

private:
    void answer(Reply reply);

    QLabel* lblCaption = nullptr;
    QCheckBox* chkAllFiles = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdCancel = nullptr;
    Reply m_response = Reply::Cancel;
    bool m_applyToAll = false;
};
