/*
 * Gathers the two texts and the check boxes into requests and hands them to the text window
 * synchronously. Button clicks and closing both go through notify(), which adds one action bit to
 * the current option flags. Every way of closing ends in closeEvent(), and m_dismissed decides
 * there whether the text window still has to hear of it.
 */
#include "editor/frmFindReplace.h"

#include "editor/FindReplaceEvent.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmFindReplace::frmFindReplace(QObject* textWindow, int flags, const QString& findWhat, QWidget* parent)
    : QDialog(parent), m_textWindow(textWindow)
{
    setObjectName(QStringLiteral("frmFindReplace"));
    setWindowTitle(tr("Replace"));
    setModal(false);
    // The dialog deletes itself once closed, so a holder needs a guarded pointer such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout(this);
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    m_findWhat = new QLineEdit(findWhat.left(BufferSize - 1), this);
    m_findWhat->setObjectName(QStringLiteral("txtFindWhat"));
    m_findWhat->setMaxLength(BufferSize - 1);
    m_findWhat->setMinimumWidth(220);
    findLabel->setBuddy(m_findWhat);
    auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
    m_replaceWith = new QLineEdit(this);
    m_replaceWith->setObjectName(QStringLiteral("txtReplaceWith"));
    m_replaceWith->setMaxLength(BufferSize - 1);
    replaceLabel->setBuddy(m_replaceWith);
    m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    m_wholeWord->setChecked(flags & FR_WHOLEWORD);
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_matchCase->setChecked(flags & FR_MATCHCASE);

    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findWhat, 0, 1);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(m_replaceWith, 1, 1);
    grid->addWidget(m_wholeWord, 2, 0, 1, 2);
    grid->addWidget(m_matchCase, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_findNext = button(tr("&Find Next"), "cmdFindNext");
    m_replace = button(tr("&Replace"), "cmdReplace");
    m_replaceAll = button(tr("Replace &All"), "cmdReplaceAll");
    m_cancel = button(tr("Cancel"), "cmdCancel");
    m_help = button(tr("&Help"), "cmdHelp");
    // There is no help for it; the button is only there when asked for, and does nothing.
    m_help->setVisible(flags & FR_SHOWHELP);
    m_help->setEnabled(false);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 5, 1);
    m_findNext->setDefault(true);

    connect(m_findNext, &QPushButton::clicked, this, [this] { notify(FR_FINDNEXT); });
    connect(m_replace, &QPushButton::clicked, this, [this] { notify(FR_REPLACE); });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] { notify(FR_REPLACEALL); });
    // This goes to close() and not to accept or reject handling, so that closeEvent() sends the
    // closing notice.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_findWhat, &QLineEdit::textChanged, this, &frmFindReplace::updateButtons);
    // The find text was set before the connection above, so the buttons need this first update by
    // hand.
    updateButtons();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// With whole word checked and match case clear this gives 0x1 | 0x2 = 0x3; notify(FR_REPLACE) then
// sends 0x13.
int frmFindReplace::flags() const
{
    // The replace dialog always searches downwards.
    return FR_DOWN | (m_wholeWord->isChecked() ? FR_WHOLEWORD : 0) | (m_matchCase->isChecked() ? FR_MATCHCASE : 0);
}

// An empty replacement blocks nothing, since replacing with nothing deletes the match.
void frmFindReplace::updateButtons()
{
    const bool any = !m_findWhat->text().isEmpty();
    m_findNext->setEnabled(any);
    m_replace->setEnabled(any);
    m_replaceAll->setEnabled(any);
}

void frmFindReplace::notify(int action)
{
    // The guarded pointer turns null when the text window is destroyed, and requests are then
    // dropped.
    if (!m_textWindow)
        return;
    // The event can live on the stack because sendEvent returns after the handler has run.
    FindReplaceEvent event(flags() | action, m_findWhat->text(), m_replaceWith->text());
    QCoreApplication::sendEvent(m_textWindow, &event);
}

void frmFindReplace::dismiss()
{
    // Must be set before close(), which runs closeEvent() before it returns.
    m_dismissed = true;
    close();
}

void frmFindReplace::closeEvent(QCloseEvent* event)
{
    // Escape and the close box come here as well as Cancel.
    if (!m_dismissed)
        notify(FR_DIALOGTERM);
    // Deletion is deferred, so a second close event could still arrive; this keeps FR_DIALOGTERM
    // from being sent twice.
    m_dismissed = true;
    event->accept();
}
