/*
 * Edits, loads, saves and prints rich or plain text on top of QTextEdit, and speaks to its callers
 * in millimetres and in text positions where a paragraph break counts as two characters. Loaded
 * content is built in a separate document and then swapped in by adoptDocument. Questions about
 * the selection return an optional that is empty when the selection is mixed, while the setters
 * change all of it. The toolbar's view of the selection is cached, and changes to the text, cursor
 * or format mark that cache stale, so code that swaps documents must reset it as well.
 */
#include "editor/RichTextBox.h"

#include "editor/BackgroundLayout.h"
#include "editor/PlainText.h"
#include "editor/TypingLayout.h"
#include "editor/rtf/DocumentImages.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "platform/AtomicFile.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <cerrno>
#include <cmath>

namespace {

void prepareDocument(QTextDocument* document, const QFont& font)
{
    document->setDefaultFont(font);
    document->setDocumentMargin(2);
    // One list level is one 5 mm bullet-indent step.
    document->setIndentWidth(RichTextBox::mmToDocument(5.0));
}

// A paragraph's bullet indent in mm, kept in its block format.
constexpr int BulletIndentProperty = QTextFormat::UserProperty + 0x5300;

// A bullet at indent 0 sits one list level in; every 5 mm of bullet indent is one level more.
int listLevelFor(double bulletIndentMm)
{
    // 0 mm gives level 1, 10 mm level 3. Values between steps go to the nearest one, so 7 mm gives
    // level 2, and a negative indent counts as 0.
    return 1 + std::max(0, int(std::lround(bulletIndentMm / 5.0)));
}

double bulletIndentOf(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    // The paragraph's own value comes first because it is exact and outlives the list: it is still
    // there after the bullets are taken off. A list level alone gives whole steps, so level 3
    // reads as 10 mm.
    if (format.hasProperty(BulletIndentProperty))
        return format.doubleProperty(BulletIndentProperty);
    // Lists read from files carry only their level.
    if (const QTextList* list = block.textList())
        return std::max(0, list->format().indent() - 1) * 5.0;
    return 0.0;
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("rtfTextBox"));
    setAcceptRichText(true);
    setTabChangesFocus(false);
    QFont font = this->font();
    font.setPointSizeF(11);
    prepareDocument(document(), font);
    TypingLayout::install(document(), m_typingLayout);
    // The baseline for telling real edits from mere redraws; it has to match the document before
    // the first textChanged arrives.
    m_revision = document()->revision();
    // Only real edits count as changes: views that merely redraw parts of the text (links) also
    // report their work as content changes, but leave the revision as it was.
    connect(this, &QTextEdit::textChanged, this, [this] {
        const int revision = document()->revision();
        if (revision == m_revision)
            return;
        m_revision = revision;
        emit Change();
    });
    // One user action can set off more than one of these three signals, so SelChange may come
    // several times for a single move.
    connect(this, &QTextEdit::selectionChanged, this, &RichTextBox::SelChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextBox::SelChange);
    connect(this, &QTextEdit::currentCharFormatChanged, this, &RichTextBox::SelChange);
    // Whatever can change the selection's format forgets the one read last (textChanged also covers
    // format-only changes, and follows a new document).
    auto forget = [this] { m_selectionFormatValid = false; };
    // An edit also drops the run index of the paragraph read last, as its positions may have
    // shifted. Moving the cursor leaves the runs valid, so the handlers below forget just the
    // selection's format. -1 matches no block number.
    connect(this, &QTextEdit::textChanged, this, [this] {
        m_selectionFormatValid = false;
        m_runsBlock = -1;
    });
    connect(this, &QTextEdit::selectionChanged, this, forget);
    connect(this, &QTextEdit::cursorPositionChanged, this, forget);
    connect(this, &QTextEdit::currentCharFormatChanged, this, forget);
}

// Swaps a finished document into the view and takes ownership of it. The caller hands over a
// document without a parent and must not delete it.
void RichTextBox::adoptDocument(QTextDocument* fresh)
{
    // The new content is built away from the view so the editor does not lay it out piece by piece.
    QTextDocument* old = document();
    prepareDocument(fresh, old->defaultFont());
    // The parent also serves as a mark: at the next swap it tells a document given here from the
    // one the editor made for itself.
    fresh->setParent(this);
    // Only now: a document without a layout is built without any layout work.
    TypingLayout::install(fresh, m_typingLayout);
    // The editor deletes a document of its own when replaced; one we gave it earlier is ours to delete.
    const bool ours = old->parent() == this;
    setDocument(fresh);
    BackgroundLayout::start(this);
    // Deleted only after setDocument, while the view no longer points to it.
    if (ours)
        delete old;
    m_selectionFormatValid = false;
    m_runsBlock = -1;
    // The flags are indexed by the document's own character format numbers, which mean something
    // else in another document.
    m_formatFlags.clear();
    // Takes the new document's revision as the baseline, so that later edits are measured against
    // it. Change is sent by hand, since the whole content is new whatever the two revisions were.
    m_revision = fresh->revision();
    emit Change();
}

Status RichTextBox::LoadFile(const QString& path)
{
    // A file that cannot be read leaves the present content and the remembered encoding untouched.
    const Result<QByteArray> read = readWholeFile(path);
    if (!read)
        return read.error();
    const QByteArray& bytes = *read;
    auto* fresh = new QTextDocument;
    prepareDocument(fresh, document()->defaultFont()); // list indents are read in its indent width
    // The content decides, not the file's extension.
    if (RtfReader::looksLikeRtf(bytes)) {
        RtfReader::read(bytes, *fresh);
        // If a rich text is later saved as plain text, it goes out with LF line ends and in UTF-8,
        // not with what an earlier plain file used.
        m_plainCrlf = false;
        m_plainEncoding = PlainText::Encoding::Utf8;
    } else {
        PlainText::Decoded decoded = PlainText::decode(bytes);
        fresh->setDefaultFont(document()->defaultFont());
        fresh->setPlainText(decoded.text);
        m_plainCrlf = decoded.crlf;
        m_plainEncoding = decoded.encoding;
    }
    adoptDocument(fresh);
    return {};
}

// The text that encode expects: toPlainText gives paragraph breaks and soft line breaks alike as
// "\n", and encode adds the CRs if the file had them.
QString RichTextBox::plainTextForFile() const
{
    // Pictures have no text: nothing is written where they stood.
    QString text = document()->toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// Tells in advance whether a plain-text save would fail on a character the file's encoding lacks.
// Line ends are left out of the test because CR and LF exist in both encodings.
bool RichTextBox::plainTextFits() const
{
    return PlainText::encode(plainTextForFile(), false, m_plainEncoding).has_value();
}

Status RichTextBox::SaveFile(const QString& path, FileKind kind) const
{
    if (kind == RichText)
        return writeFileAtomically(path, TextRTF());
    // Encoded in full before the file is touched, so a character without a place in the encoding
    // fails the save and leaves the old file as it was.
    const std::optional<QByteArray> bytes = PlainText::encode(plainTextForFile(), m_plainCrlf, m_plainEncoding);
    if (!bytes)
        return AppError::fromErrno(EILSEQ, QStringLiteral("VelmoraV2.RichTextBox"));
    return writeFileAtomically(path, *bytes);
}

// Joins the paragraphs with CR LF, none after the last. A soft line break becomes a vertical tab,
// one character for one, so the positions worked out by textIndexOf still fit.
QString RichTextBox::Text() const
{
    QString text;
    const QTextDocument* doc = document();
    text.reserve(doc->characterCount() + doc->blockCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            text.append(QStringLiteral("\r\n"));
        QString line = block.text();
        line.replace(QChar::LineSeparator, u'\v');
        text.append(line);
    }
    return text;
}

int RichTextBox::TextLength() const
{
    // characterCount holds one paragraph break per block (the last one implied); Text has two each.
    const QTextDocument* doc = document();
    // Paragraphs "ab" and "c" have a characterCount of 5, giving 5 - 1 + 2 - 1 = 5, the length of
    // "ab\r\nc".
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

void RichTextBox::setText(const QString& text)
{
    QString copy = text;
    // The pair goes first; otherwise each CR LF would end up as two paragraph breaks.
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    copy.replace(u'\r', u'\n');
    setPlainText(copy);
}

QByteArray RichTextBox::TextRTF() const
{
    return RtfWriter::write(*document());
}

// Replaces the whole content, as loading a file does, but leaves the line ends and encoding
// remembered for plain-text saving as they are.
void RichTextBox::setTextRTF(const QByteArray& rtf)
{
    auto* fresh = new QTextDocument;
    prepareDocument(fresh, document()->defaultFont());
    RtfReader::read(rtf, *fresh);
    adoptDocument(fresh);
}

int RichTextBox::textIndexOf(int position) const
{
    // Every paragraph break before the position is one character in the document and two in Text.
    const QTextBlock block = document()->findBlock(position);
    // The block number equals the count of breaks before the position: with "ab" and "c", the "c"
    // is at 3 in the document and at 3 + 1 = 4 in Text. A position outside any block counts all
    // the breaks.
    return position + (block.isValid() ? block.blockNumber() : document()->blockCount() - 1);
}

// The reverse of textIndexOf. A binary search finds the last paragraph whose start in Text, its
// document position plus its number, is not beyond the index; the rest is an offset within that
// paragraph.
int RichTextBox::documentPositionOf(int index) const
{
    const QTextDocument* doc = document();
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        // Rounded up, because low = mid would otherwise never advance once high is low + 1, and
        // the loop would not end.
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= index)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    // The length includes the paragraph's break, so the offset stops just before it. In "ab\r\nc"
    // index 3, between CR and LF, gives min(3, 2) = 2, the end of "ab". An index past the end
    // lands at the end of the document, a negative one at its start.
    const int offset = std::min(index - block.position() - low, block.length() - 1);
    return block.position() + std::max(offset, 0);
}

int RichTextBox::SelStart() const
{
    return textIndexOf(textCursor().selectionStart());
}

// Also collapses the selection, so a caller that wants a range sets the start first and the length
// after it.
void RichTextBox::setSelStart(int start)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(documentPositionOf(std::max(start, 0)));
    setTextCursor(cursor);
}

int RichTextBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    // Measured in Text positions, so a selected paragraph break adds two: selecting all of "ab"
    // and "c" gives 5, not 4.
    return textIndexOf(cursor.selectionEnd()) - textIndexOf(cursor.selectionStart());
}

// Keeps the selection's start and moves its end. The anchor goes to the start and the cursor to
// the end, even if the selection had been made backwards. A negative length counts as 0, and one
// too long stops at the end of the document.
void RichTextBox::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = textIndexOf(cursor.selectionStart());
    cursor.setPosition(documentPositionOf(start));
    cursor.setPosition(documentPositionOf(start + std::max(length, 0)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString RichTextBox::SelText() const
{
    QString text = textCursor().selectedText();
    // Qt marks a selected paragraph break with a single separator character; two characters here
    // keep the text in step with SelLength.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

void RichTextBox::setSelRTF(const QString& text)
{
    QTextCursor cursor = textCursor();
    // The Latin-1 copy is made only for this check; the reader gets the escaped bytes, which lose
    // no character. Anything not recognised as RTF goes in as plain text.
    if (RtfReader::looksLikeRtf(text.toLatin1()))
        RtfReader::insert(rtfBytes(text), cursor);
    else
        cursor.insertText(text);
    setTextCursor(cursor);
}

QByteArray RichTextBox::rtfBytes(const QString& rtf)
{
    // The reader takes bytes in the file's code page. Text already decoded must not be read a second
    // time as one, so every character beyond ASCII goes in as a Unicode escape of its own, in a
    // group so that its fallback count cannot swallow what follows.
    QByteArray bytes;
    bytes.reserve(rtf.size());
    for (const QChar c : rtf) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            bytes.append(char(u));
            continue;
        }
        bytes.append("{\\uc1\\u");
        // RTF writes these numbers as signed 16-bit values: U+20AC stays 8364, while U+FB01,
        // 64257, becomes -1279. A character beyond U+FFFF is two UTF-16 units and so becomes two
        // escapes.
        bytes.append(QByteArray::number(int(static_cast<qint16>(u))));
        bytes.append("?}");
    }
    return bytes;
}

// Reads one property over the selection: the common value, or empty at the first run that differs.
// Without a selection it is the format at the cursor, which is never mixed.
template <typename Get> auto RichTextBox::uniformChar(Get get) const -> std::optional<decltype(get(QTextCharFormat()))>
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return get(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::optional<decltype(get(QTextCharFormat()))> value;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A paragraph's runs can lie before or after the selection. A run ending exactly where
            // the selection starts shares no character with it, hence <= and not <.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const auto v = get(fragment.charFormat());
            if (!value)
                value = v;
            else if (*value != v)
                return std::nullopt;
        }
    }
    // No run was met, as when just an empty paragraph's break is selected, so the format at the
    // cursor answers.
    return value ? value : std::optional(get(cursor.charFormat()));
}

// Does the same for paragraph properties, over each paragraph the selection touches, even partly.
// The one holding the selection's end counts too, also when the selection stops right at its
// start.
template <typename Get> auto RichTextBox::uniformBlock(Get get) const -> std::optional<decltype(get(QTextBlock()))>
{
    const QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    const auto value = get(first);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (get(block) != value)
            return std::nullopt;
        if (block == last)
            break;
    }
    return value;
}

// Applies a change to each paragraph the selection touches, in one undo step. Every paragraph's
// own format is read, altered and written back, so properties that `change` leaves alone survive,
// even where the paragraphs differ in them.
void RichTextBox::mergeBlockFormat(const std::function<void(QTextBlockFormat&)>& change)
{
    QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QTextCursor c(block);
        QTextBlockFormat format = block.blockFormat();
        change(format);
        c.setBlockFormat(format);
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

std::optional<bool> RichTextBox::SelBold() const
{
    // Weights below Bold, semibold among them, read as not bold.
    return uniformChar([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    // Merging touches the weight alone, so runs of different face or colour keep them. Without a
    // selection it sets the format for what is typed next. The other character setters work in the
    // same way.
    mergeCurrentCharFormat(format);
}

std::optional<bool> RichTextBox::SelItalic() const
{
    return uniformChar([](const QTextCharFormat& f) { return f.fontItalic(); });
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeCurrentCharFormat(format);
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    return uniformChar([](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeCurrentCharFormat(format);
}

std::optional<bool> RichTextBox::SelStrikeThru() const
{
    return uniformChar([](const QTextCharFormat& f) { return f.fontStrikeOut(); });
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    mergeCurrentCharFormat(format);
}

std::optional<bool> RichTextBox::SelBullet() const
{
    return uniformBlock([](const QTextBlock& b) {
        // Only disc lists count. A numbered paragraph reads as having no bullet, so switching
        // bullets on turns it into a disc item.
        return b.textList() != nullptr && b.textList()->format().style() == QTextListFormat::ListDisc;
    });
}

void RichTextBox::setSelBullet(bool on)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (on) {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        // The whole selection becomes one list, at the level of its first paragraph's indent, even
        // if later paragraphs have another.
        format.setIndent(listLevelFor(bulletIndentOf(document()->findBlock(cursor.selectionStart()))));
        cursor.createList(format);
    } else {
        const QTextBlock first = document()->findBlock(cursor.selectionStart());
        const QTextBlock last = document()->findBlock(cursor.selectionEnd());
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            // Takes a paragraph out of a list of any style, not just a bulleted one.
            if (QTextList* list = block.textList()) {
                list->remove(block);
                QTextCursor c(block);
                // Read after the removal, because until then the format still names the list, and
                // writing it back would return the paragraph to it. Qt hands the list's indent on
                // to the removed paragraph, so it is reset to 0 here.
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(0);
                c.setBlockFormat(format);
            }
            if (block == last)
                break;
        }
    }
    cursor.endEditBlock();
}

// The codes are 0 for left, 1 for right and 2 for centred; justified text also reads as 0.
std::optional<int> RichTextBox::SelAlignment() const
{
    return uniformBlock([](const QTextBlock& b) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight)
            return 1;
        if (a & Qt::AlignHCenter)
            return 2;
        return 0;
    });
}

void RichTextBox::setSelAlignment(int alignment)
{
    // Any code other than 1 and 2 means left.
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    mergeBlockFormat([a](QTextBlockFormat& f) { f.setAlignment(a); });
}

std::optional<QColor> RichTextBox::SelColor() const
{
    return uniformChar([this](const QTextCharFormat& f) {
        // Text without a colour of its own is drawn in the palette's text colour, so that is what
        // it reports; it equals a run explicitly set to the same colour.
        return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : palette().text().color();
    });
}

void RichTextBox::setSelColor(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    mergeCurrentCharFormat(format);
}

std::optional<QString> RichTextBox::SelFontName() const
{
    return uniformChar([this](const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        // A run may list several families, of which the first is the wanted one. A run without any
        // uses the document's default font and reports that.
        return families.isEmpty() ? document()->defaultFont().family() : families.first();
    });
}

void RichTextBox::setSelFontName(const QString& name)
{
    QTextCharFormat format;
    format.setFontFamilies({name});
    mergeCurrentCharFormat(format);
}

std::optional<double> RichTextBox::SelFontSize() const
{
    return uniformChar([this](const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : document()->defaultFont().pointSizeF();
    });
}

void RichTextBox::setSelFontSize(double points)
{
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeCurrentCharFormat(format);
}

std::optional<double> RichTextBox::SelIndent() const
{
    return uniformBlock([](const QTextBlock& b) { return documentToMm(b.blockFormat().leftMargin()); });
}

void RichTextBox::setSelIndent(double mm)
{
    mergeBlockFormat([mm](QTextBlockFormat& f) { f.setLeftMargin(mmToDocument(mm)); });
}

std::optional<double> RichTextBox::SelRightIndent() const
{
    return uniformBlock([](const QTextBlock& b) { return documentToMm(b.blockFormat().rightMargin()); });
}

void RichTextBox::setSelRightIndent(double mm)
{
    mergeBlockFormat([mm](QTextBlockFormat& f) { f.setRightMargin(mmToDocument(mm)); });
}

std::optional<double> RichTextBox::BulletIndent() const
{
    return uniformBlock([](const QTextBlock& b) { return bulletIndentOf(b); });
}

// Records the indent on each paragraph touched, including those without a bullet, so that bullets
// added later start from it.
void RichTextBox::setBulletIndent(double mm)
{
    mm = std::max(mm, 0.0);
    QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QTextBlockFormat indent;
        indent.setProperty(BulletIndentProperty, mm);
        // Merged rather than set, which keeps the paragraph's alignment, margins and list
        // membership.
        QTextCursor(block).mergeBlockFormat(indent);
        if (QTextList* list = block.textList()) {
            QTextListFormat format = list->format();
            // A bullet is placed by its list's level, so the recorded value alone would not move
            // it: 15 mm needs level 4.
            format.setIndent(listLevelFor(mm));
            list->setFormat(format);
        }
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

// Answers from the cache until a signal marks it stale. The reference points at that cache, so a
// later call can change what it shows; copy it to keep it.
const RichTextBox::SelectionFormat& RichTextBox::selectionFormat() const
{
    if (!m_selectionFormatValid) {
        m_selectionFormat = readSelectionFormat();
        m_selectionFormatValid = true;
    }
    return m_selectionFormat;
}

// Reads in one pass what the separate questions would each walk the selection for. Short
// selections are checked by character, long ones by run.
RichTextBox::SelectionFormat RichTextBox::readSelectionFormat() const
{
    SelectionFormat result;
    const QTextCursor cursor = textCursor();
    auto bold = [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; };
    if (!cursor.hasSelection()) {
        const QTextCharFormat format = cursor.charFormat();
        result.bold = bold(format);
        result.italic = format.fontItalic();
        result.underline = format.fontUnderline();
    } else {
        // The three character properties are read together, each run once.
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        bool first = true;
        // The first run sets the three values and later ones can only clear them. An emptied value
        // stays empty: bold, regular, bold ends as mixed, because the last run is no longer
        // compared.
        auto takeFlags = [&](bool b, bool i, bool u) {
            if (first) {
                result.bold = b;
                result.italic = i;
                result.underline = u;
                first = false;
                return;
            }
            if (result.bold && *result.bold != b)
                result.bold.reset();
            if (result.italic && *result.italic != i)
                result.italic.reset();
            if (result.underline && *result.underline != u)
                result.underline.reset();
        };
        auto take = [&](const QTextCharFormat& format) {
            takeFlags(bold(format), format.fontItalic(), format.fontUnderline());
        };
        // A word or two: looking each character up is cheaper than walking a paragraph's many runs.
        const bool shortSelection = end - start <= 32;
        if (shortSelection) {
            QTextCursor probe(document());
            for (int p = start; p < end; ++p) {
                // A paragraph break has a format of its own that the user cannot see, so it must
                // not make the selection look mixed.
                if (document()->characterAt(p) == QChar::ParagraphSeparator)
                    continue;
                // A cursor reports the format of the character before it, so the character at p is
                // read from p + 1.
                probe.setPosition(p + 1);
                take(probe.charFormat());
            }
        } else {
            QTextBlock block = document()->findBlock(start);
            // The first paragraph by its run index: the runs before the selection are skipped at once.
            const std::vector<Run>& runs = runsOf(block);
            // Finds the first run ending beyond the start. With runs 0 to 5 and 5 to 9 and a start
            // of 5, it is the second, since the first holds no selected character.
            auto run = std::upper_bound(runs.begin(), runs.end(), start,
                                        [](int position, const Run& r) { return position < r.end; });
            for (; run != runs.end() && run->start < end; ++run) {
                takeFlags(run->bold, run->italic, run->underline);
                if (!result.bold && !result.italic && !result.underline)
                    break;
            }
            // Later paragraphs start inside the selection, so walking them costs only what is selected.
            for (block = block.next(); block.isValid() && block.position() < end; block = block.next()) {
                // Before the first run the three values are empty too, so `first` is needed to
                // tell "nothing read yet" from "all mixed", where reading on could change nothing.
                if (!first && !result.bold && !result.italic && !result.underline)
                    break;
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    if (fragment.position() >= end)
                        break;
                    take(fragment.charFormat());
                }
            }
        }
        if (first) { // only paragraph breaks selected
            const QTextCharFormat format = cursor.charFormat();
            result.bold = bold(format);
            result.italic = format.fontItalic();
            result.underline = format.fontUnderline();
        }
    }
    result.alignment = SelAlignment();
    result.bullet = SelBullet();
    return result;
}

// Lists a paragraph's runs with their styles and keeps the list for the paragraph asked about
// last. The reference holds until another paragraph is asked for, or an edit makes the list be
// built again.
const std::vector<RichTextBox::Run>& RichTextBox::runsOf(const QTextBlock& block) const
{
    if (m_runsBlock == block.blockNumber())
        return m_runs;
    m_runs.clear();
    // Positions are added up from the lengths: asking each fragment for its position is a tree walk.
    int next = block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int index = fragment.charFormatIndex();
        if (index >= int(m_formatFlags.size()))
            m_formatFlags.resize(index + 1, 0);
        quint8& flags = m_formatFlags[index];
        // Bit 8 marks a format as already read, so 0 means unknown rather than plain. Bits 1, 2
        // and 4 are bold, italic and underline: bold italic is stored as 11. Runs sharing a format
        // number then skip building the format object.
        if (!(flags & 8)) {
            const QTextCharFormat format = fragment.charFormat();
            flags = 8 | (format.fontWeight() >= QFont::Bold ? 1 : 0) | (format.fontItalic() ? 2 : 0) |
                    (format.fontUnderline() ? 4 : 0);
        }
        const int start = next;
        next += fragment.length();
        m_runs.push_back({start, next, bool(flags & 1), bool(flags & 2), bool(flags & 4)});
    }
    m_runsBlock = block.blockNumber();
    return m_runs;
}

// There are 25.4 mm to an inch, so at 96 dpi 25.4 mm is 96 pixels. This is the screen's scale,
// used for the wrap width.
double RichTextBox::mmToPixels(double mm) const
{
    return mm * logicalDpiX() / 25.4;
}

double RichTextBox::pixelsToMm(double px) const
{
    return px * 25.4 / logicalDpiX();
}

void RichTextBox::setRightMargin(double mm)
{
    m_rightMargin = mm;
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    // The margin is measured from the left, as the width at which lines wrap: 170 mm at 96 dpi is
    // 643 pixels. Zero or a negative value still gives a width of 1.
    setLineWrapColumnOrWidth(std::max(1, int(std::lround(mmToPixels(mm)))));
}

Status RichTextBox::SelPrint(QPrinter& printer) const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        document()->print(&printer);
    } else {
        QTextDocument selection;
        // The selection is printed from a temporary document, which needs the same default font or
        // text without a font of its own would change its look.
        selection.setDefaultFont(document()->defaultFont());
        QTextCursor(&selection).insertFragment(cursor.selection());
        selection.print(&printer);
    }
    // print() returns nothing, so a failure shows only in the printer's state afterwards.
    if (printer.printerState() == QPrinter::Error)
        return AppError{482, QStringLiteral("VelmoraV2.RichTextBox"), tr("Printer error")};
    return {};
}

void RichTextBox::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // Sent after the editor has handled the focus itself, so listeners find it already focused.
    emit GotFocus();
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    // Sent before the key takes effect, so listeners still see the text as it was. They cannot
    // hold the key back: it goes to the editor in any case.
    emit KeyDown(event->key(), event->modifiers());
    QTextEdit::keyPressEvent(event);
}

namespace {

// Qt 6.4's own insertion reads the first format of the data without checking there is one, and
// an empty clipboard (nobody owns it, or its owner has gone) hands over data with no formats.
bool hasContent(const QMimeData* source)
{
    return source && !source->formats().isEmpty();
}

} // namespace

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    if (!hasContent(source))
        return false;
    // Pictures are accepted in addition to what QTextEdit takes by itself.
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    // Every way in (keys, menus, middle click, drag and drop) arrives here: nothing pastes nothing.
    if (!hasContent(source))
        return;
    // Only a picture on its own is inserted as one. Programs often offer a picture of copied text
    // beside the text itself, and then the text goes in through Qt.
    if (source->hasImage() && !source->hasText() && !source->hasHtml()) {
        QTextCursor cursor = textCursor();
        if (DocumentImages::insertImage(cursor, qvariant_cast<QImage>(source->imageData()))) {
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        return;
    }
    QTextEdit::insertFromMimeData(source);
}
