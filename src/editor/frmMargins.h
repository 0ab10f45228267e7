#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class RichTextBox;
class UpDownControl;

// The margins dialog of a document: left and right indent in whole millimetres, applied to the
// paragraphs of the selection or to the whole document.
class frmMargins : public QDialog
{
    Q_OBJECT

public:
    explicit frmMargins(RichTextBox* box, QWidget* parent = nullptr);

    static constexpr int MaxMarginMm = 100;

public slots:
    void accept() override;

private:
    RichTextBox* m_box;
    QLineEdit* m_text[2] = {};
    UpDownControl* m_upDown[2] = {};
    QRadioButton* m_option[2] = {};
};
