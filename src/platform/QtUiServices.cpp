/*
 * Answers the UiServices requests with modal Qt dialogs and turns their results back into the
 * interface's own types. Message buttons and icons are mapped to Qt on the way in and the pressed
 * button on the way out; the three file dialogs share prepare() for their common settings. A
 * dialog given up by the user comes back as nullopt or false, apart from the message box, which
 * returns the button's answer. The font dialog gets an extra colour row, built from widgets placed
 * inside Qt's own dialog.
 */
#include "platform/QtUiServices.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeView>

namespace {

QMessageBox::StandardButtons toQt(UiServices::Buttons buttons)
{
    using B = UiServices::Buttons;
    switch (buttons) {
    case B::Ok:
        return QMessageBox::Ok;
    case B::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    // Both show the same two buttons; showMessage() sets the differing default button afterwards.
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
    // Ok arrives here, as does any value without a case of its own.
    default:
        return A::Ok;
    }
}

void prepare(QFileDialog& dialog, const UiServices::FileRequest& request)
{
    dialog.setWindowTitle(request.title);
    // A folder that no longer exists is passed over, leaving the dialog's own starting folder. The
    // folder is set before the file name, which may be a bare name meant within it.
    if (!request.initialDir.isEmpty() && QFileInfo(request.initialDir).isDir())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const QStringList filters = UiServices::qtNameFilters(request.filter);
    dialog.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters.at(1). Zero or a number past the end leaves
    // the dialog's own choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    // Added to a typed name that has no suffix: with "txt", notes becomes notes.txt.
    dialog.setDefaultSuffix(request.defaultExt);
    // Qt's option is the negative of the request's: asking for the prompt means switching
    // DontConfirmOverwrite off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Qt's own dialog opens small enough to cut its name, size and date columns; give it the room
    // a file manager's window has, within the screen.
    QSize size = dialog.sizeHint().expandedTo(QSize(820, 500));
    // On a screen with 800 x 600 available the limit is 720 x 540, so a dialog of 820 x 500
    // shrinks to 720 x 500. The multiplication has to come first, as 9 / 10 alone is 0 in whole
    // numbers.
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    // This is the detail list inside Qt's own dialog, found by its object name; where there is
    // none the step is skipped. At a width of 820 the first column gets 328.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->resizeSection(0, size.width() * 2 / 5);
}

// The colour row of the font dialog's effects, as the platform's font dialog offers it: the sixteen
// standard colours, and the text's own colour when it is none of them.
class FontColourRow
{
    // Gives tr() and a translation context to a class that is not a QObject.
    Q_DECLARE_TR_FUNCTIONS(FontColourRow)

public:
    // Adds the row to a dialog that already has its widgets. Those made here belong to their Qt
    // parents inside the dialog, and this object keeps a plain pointer to the combo box, so it
    // must not be used after the dialog is gone.
    FontColourRow(QFontDialog& dialog, const std::optional<QColor>& initial)
    {
        QGroupBox* effects = nullptr;
        QGroupBox* sample = nullptr;
        // The groups are told apart by what they contain: a check box marks the effects, a line
        // edit the sample text. If no effects group is found, the dialog itself becomes the parent
        // of the row.
        for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
            if (box->findChild<QCheckBox*>())
                effects = box;
            else if (box->findChild<QLineEdit*>())
                sample = box;
        }
        QWidget* owner = effects ? static_cast<QWidget*>(effects) : &dialog;
        m_combo = new QComboBox(owner);
        m_combo->setObjectName(QStringLiteral("cboColour"));
        m_combo->setAccessibleName(tr("Colour"));
        // QT_TR_NOOP marks the names for the translators but leaves them in English here; the
        // static table is filled once, and tr() translates at each use below.
        static const struct
        {
            const char* name;
            // Without an alpha byte: QColor's constructor from a QRgb ignores it and makes the
            // colour opaque.
            QRgb rgb;
        } standard[] = {
            {QT_TR_NOOP("Black"), 0x000000}, {QT_TR_NOOP("Maroon"), 0x800000},  {QT_TR_NOOP("Green"), 0x008000},
            {QT_TR_NOOP("Olive"), 0x808000}, {QT_TR_NOOP("Navy"), 0x000080},    {QT_TR_NOOP("Purple"), 0x800080},
            {QT_TR_NOOP("Teal"), 0x008080},  {QT_TR_NOOP("Gray"), 0x808080},    {QT_TR_NOOP("Silver"), 0xC0C0C0},
            {QT_TR_NOOP("Red"), 0xFF0000},   {QT_TR_NOOP("Lime"), 0x00FF00},    {QT_TR_NOOP("Yellow"), 0xFFFF00},
            {QT_TR_NOOP("Blue"), 0x0000FF},  {QT_TR_NOOP("Fuchsia"), 0xFF00FF}, {QT_TR_NOOP("Aqua"), 0x00FFFF},
            {QT_TR_NOOP("White"), 0xFFFFFF}};
        // Text of several colours keeps them unless a colour is chosen here.
        if (!initial)
            m_combo->addItem(QString());
        for (const auto& entry : standard)
            add(tr(entry.name), QColor(entry.rgb));
        // A colour outside the table is appended so that it can be selected and returned
        // unchanged. For 0x123456 findData() gives -1, and "Custom" becomes entry 16, after the
        // standard entries 0 to 15.
        if (initial && m_combo->findData(*initial) < 0)
            add(tr("Custom"), *initial);
        // Without an initial colour, entry 0 is the blank one added first; with Navy as the
        // initial colour the index is 4.
        m_combo->setCurrentIndex(initial ? m_combo->findData(*initial) : 0);

        auto* label = new QLabel(tr("&Colour:"), owner);
        label->setBuddy(m_combo);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(m_combo, 1);
        // The row goes into the effects group when that has a box layout. Otherwise it takes a new
        // bottom row across the dialog's grid, or is simply appended to another kind of layout.
        if (auto* box = effects ? qobject_cast<QBoxLayout*>(effects->layout()) : nullptr)
            box->addLayout(row);
        else if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
        else if (dialog.layout())
            dialog.layout()->addItem(row);

        // The sample shows the colour too.
        if (auto* edit = sample ? sample->findChild<QLineEdit*>() : nullptr) {
            // The original text colour is copied when the lambda is made, because later runs
            // overwrite it in the palette; choosing the blank entry needs it to restore the
            // sample.
            auto paint = [combo = m_combo, edit, plain = edit->palette().color(QPalette::Text)] {
                QPalette palette = edit->palette();
                const QVariant colour = combo->currentData();
                palette.setColor(QPalette::Text, colour.isValid() ? colour.value<QColor>() : plain);
                edit->setPalette(palette);
            };
            // With the line edit as context object, the connection ends when the edit is
            // destroyed, so the captured pointer is not used after that.
            QObject::connect(m_combo, &QComboBox::currentIndexChanged, edit, paint);
            // The current entry was selected before the connection existed, so the first painting
            // is done by hand.
            paint();
        }
    }

    // The blank entry carries no data and yields nullopt, which means no colour was chosen, as
    // opposed to black, which is a real entry.
    std::optional<QColor> chosen() const
    {
        const QVariant colour = m_combo->currentData();
        if (!colour.isValid())
            return std::nullopt;
        return colour.value<QColor>();
    }

private:
    void add(const QString& name, const QColor& colour)
    {
        QPixmap swatch(12, 12);
        swatch.fill(colour);
        // The colour is stored as the item's data, where findData(), the sample's painting and
        // chosen() look for it; the translated name is for display alone.
        m_combo->addItem(QIcon(swatch), name, colour);
    }

    QComboBox* m_combo = nullptr;
};

} // namespace

// Estimates the pixels a title needs. A 10 point application font is measured as 11 point bold,
// and a title 200 pixels wide in it gives 320.
int QtUiServices::messageTitleWidth(const QString& title)
{
    // Title bars use a bolder, slightly larger face than the application's; the allowance covers
    // the window icon and the close box most window managers draw beside the title.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    return QFontMetrics(font).horizontalAdvance(title) + 120;
}

UiServices::Answer QtUiServices::showMessage(QWidget* parent, const QString& text, Buttons buttons, Icon icon,
                                             const QString& title)
{
    // Texts break lines with CR LF or a lone CR as the older program wrote them.
    QString shown = text;
    // The pairs go first: replacing lone CRs before them would turn each CR LF into two line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    QMessageBox box(toQt(icon), title, shown, toQt(buttons), parent);
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    // A message box is as wide as its text, and the window manager cuts a longer title
    // ("This Com... s Name...."): room for the whole title, the window's icon and its buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleWidth = messageTitleWidth(title.isEmpty() ? applicationTitle() : title);
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return fromQt(box.exec());
}

std::optional<QString> QtUiServices::inputBox(QWidget* parent, const QString& prompt, const QString& title,
                                              const QString& defaultText)
{
    bool ok = false;
    QString text = QInputDialog::getText(parent, title.isEmpty() ? applicationTitle() : title, prompt,
                                         QLineEdit::Normal, defaultText, &ok);
    // `ok` tells a cancelled dialog from an accepted empty text, which is returned as an empty
    // string and not as nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtUiServices::passwordBox(QWidget* parent, const QString& prompt, const QString& title)
{
    bool ok = false;
    // The field starts empty and hides what is typed; an empty entry confirmed with OK still
    // counts as an answer.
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
    // AnyFile also accepts the name of a file that does not exist, so the caller must be ready for
    // one unless fileMustExist is set.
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
    // This mode takes existing files whatever fileMustExist says; the request's flag is not looked
    // at here.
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
    // A save may name a new file. Whether an existing one is confirmed first was settled by
    // overwritePrompt in prepare().
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtUiServices::browseForFolder(QWidget* parent, const QString& title, const QString& start)
{
    const QString dir = QFileDialog::getExistingDirectory(parent, title, start);
    // Qt reports a cancelled choice as an empty string.
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

std::optional<UiServices::FontChoice> QtUiServices::chooseFont(QWidget* parent, const FontChoice& initial,
                                                               const QString& title)
{
    QFontDialog dialog(parent);
    // Qt's own dialog, so it can carry the colour row; scalable fonts look alike on screen and paper.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setOption(QFontDialog::ScalableFonts);
    dialog.setWindowTitle(title);
    // The dialog finds the style by its name and otherwise falls back to the family's first style,
    // which may be an italic one: it is given the family's own name for the style.
    QFont font = initial.font;
    if (const QString style = styleNameOf(font); !style.isEmpty())
        font.setStyleName(style);
    dialog.setCurrentFont(font);
    // The row searches the dialog's child widgets, so it comes after the switch away from the
    // native dialog. Declared after the dialog, it is also destroyed before it.
    FontColourRow colour(dialog, initial.colour);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The colour is read from the combo box while the dialog, which owns it, still exists.
    return FontChoice{dialog.selectedFont(), colour.chosen()};
}

std::optional<QColor> QtUiServices::chooseColor(QWidget* parent, const QColor& initial, const QString& title)
{
    const QColor color = QColorDialog::getColor(initial, parent, title);
    // getColor() returns an invalid colour when the user cancels.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// Lets the user set up `printer`, which the dialog works on directly; the printing itself is left
// to the caller. A cancelled dialog leaves request.selectionChosen as it was.
bool QtUiServices::print(QWidget* parent, QPrinter& printer, PrintRequest& request)
{
    QPrintDialog dialog(&printer, parent);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // The request decides whether a page range and the selection are offered; both options are set
    // explicitly, on or off, so the dialog's defaults do not matter.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.allowPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.allowSelection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.selectionChosen = dialog.printRange() == QAbstractPrintDialog::Selection;
    return true;
}

// The chosen page layout ends up in `printer` itself, so the return value just says whether the
// user accepted. An empty title keeps the dialog's own.
bool QtUiServices::pageSetup(QWidget* parent, QPrinter& printer, const QString& title)
{
    QPageSetupDialog dialog(&printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}
