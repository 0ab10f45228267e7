/*
 * Shows the indents of the first selected paragraph and, on OK, writes the edited values back to
 * the control. The constructor fills the fields from the document, and the document stays
 * untouched until accept() has checked both numbers. In the paired arrays index 0 is left and
 * index 1 is right; for the options, 1 means the whole document.
 */
#include "editor/frmMargins.h"

#include "editor/RichTextBox.h"
#include "editor/UpDownControl.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The indent of the selection's first paragraph: when the paragraphs differ, that is the one the
// user is most likely looking at.
int firstParagraphIndent(const RichTextBox& box, bool left)
{
    // Without a selection, selectionStart() is the caret position, so the caret's paragraph is
    // used.
    const QTextBlock block = box.document()->findBlock(box.textCursor().selectionStart());
    const QTextBlockFormat format = block.blockFormat();
    // Rounded to whole millimetres for the integer fields: 19.6 shows as 20.
    return int(std::lround(RichTextBox::documentToMm(left ? format.leftMargin() : format.rightMargin())));
}

} // namespace

// The box is held as a plain pointer and must outlive the dialog. With a null box the fields stay
// at 0 and OK just closes.
frmMargins::frmMargins(RichTextBox* box, QWidget* parent) : QDialog(parent), m_box(box)
{
    setObjectName(QStringLiteral("frmMargins"));
    setWindowTitle(tr("Set Page Margins"));
    // A fixed dialog frame with only a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* layout = new QVBoxLayout(this);
    // QT_TR_NOOP only marks the captions for the translation tools; the lookup happens in
    // tr(captions[i]) below.
    const char* captions[2] = {QT_TR_NOOP("Left Margin (mm):"), QT_TR_NOOP("Right Margin (mm):")};
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(i + 1));
        auto* row = new QHBoxLayout(frame);
        auto* label = new QLabel(tr(captions[i]), frame);
        m_text[i] = new QLineEdit(QStringLiteral("0"), frame);
        m_text[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        m_text[i]->setAlignment(Qt::AlignRight);
        m_text[i]->setValidator(new QIntValidator(0, MaxMarginMm, m_text[i]));
        m_text[i]->setFixedWidth(60);
        label->setBuddy(m_text[i]);
        m_upDown[i] = new UpDownControl(m_text[i], frame);
        m_upDown[i]->setObjectName(QStringLiteral("UpDown1(%1)").arg(i));
        m_upDown[i]->setRange(0, MaxMarginMm);
        row->addWidget(label, 1);
        row->addWidget(m_text[i]);
        row->addWidget(m_upDown[i]);
        row->setSpacing(2);
        layout->addWidget(frame);
    }

    auto* apply = new QGroupBox(tr("Apply to:"), this);
    apply->setObjectName(QStringLiteral("Frame3"));
    auto* options = new QVBoxLayout(apply);
    // Radio buttons with the same parent exclude each other, so no button group is needed.
    m_option[0] = new QRadioButton(tr("Current Paragraph"), apply);
    m_option[1] = new QRadioButton(tr("Whole Document"), apply);
    for (int i = 0; i < 2; ++i) {
        m_option[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        options->addWidget(m_option[i]);
    }
    m_option[0]->setChecked(true);
    layout->addWidget(apply);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmMargins::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmMargins::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (m_box) {
        // setText() bypasses the validator, so an existing indent above MaxMarginMm can reach the
        // field; accept() therefore checks the range itself.
        m_text[0]->setText(QString::number(firstParagraphIndent(*m_box, true)));
        m_text[1]->setText(QString::number(firstParagraphIndent(*m_box, false)));
    }
    // Typing a number replaces the one shown (20, not 020).
    for (QLineEdit* text : m_text)
        text->selectAll();
    m_text[0]->setFocus();
}

// Both fields are checked before either is applied, so a bad right margin cannot leave a new left
// one behind. Returning early keeps the dialog open with the offending field selected.
void frmMargins::accept()
{
    int values[2] = {};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        // An empty field yields 0 with ok false; the range test alone would take it for a valid
        // margin of 0.
        values[i] = m_text[i]->text().trimmed().toInt(&ok);
        // A box left empty is the one thing the validator lets through that is not a number.
        if (!ok || values[i] < 0 || values[i] > MaxMarginMm) {
            m_text[i]->setFocus();
            m_text[i]->selectAll();
            return;
        }
    }
    if (m_box) {
        // This copy of the cursor serves only to open an edit block on the document, which groups
        // the indent changes into one undo step.
        QTextCursor group = m_box->textCursor();
        group.beginEditBlock();
        if (m_option[1]->isChecked()) {
            // The indent setters take no range and work through the control's selection, so the
            // whole document is selected first.
            m_box->setSelStart(0);
            m_box->setSelLength(m_box->TextLength());
        }
        m_box->setSelIndent(values[0]);
        m_box->setSelRightIndent(values[1]);
        // Must match beginEditBlock(); a return added in between would leave the block open.
        group.endEditBlock();
    }
    QDialog::accept();
}
