#pragma once

#include "editor/PlainText.h"
#include "editor/TypingLayout.h"
#include "platform/Result.h"

#include <QColor>
#include <QTextEdit>

#include <optional>
#include <vector>

class QMimeData;
class QPrinter;

// The rich-text control documents, reports and help pages are shown in: a QTextEdit with our own
// RTF reader and writer. Positions (SelStart, SelLength) index Text, where each paragraph break
// counts as the two characters CR LF. Lengths are in millimetres. Selection properties give
// nullopt where the selection is mixed.
class RichTextBox : public QTextEdit
{
    Q_OBJECT

public:
    enum FileKind { RichText = 0, PlainTextKind = 1 };

    // What the formatting buttons show for the selection; nullopt where it is mixed.
    struct SelectionFormat
    {
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> underline;
        std::optional<int> alignment;
        std::optional<bool> bullet;
        bool operator==(const SelectionFormat&) const = default;
    };

    explicit RichTextBox(QWidget* parent = nullptr);

    // Replaces the content with the file: RTF loads formatted, anything else as plain text.
    Status LoadFile(const QString& path);
    // The property form reports nothing, as the control did; callers that care use LoadFile.
    void setFileName(const QString& path) { (void)LoadFile(path); }
    // Writes the whole content, RTF or plain text, replacing the file atomically. Plain text goes
    // in the plain encoding, without the pictures; it fails when a character does not fit.
    Status SaveFile(const QString& path, FileKind kind) const;
    // The encoding plain text is saved in: the one its file was read in, UTF-8 for new text.
    PlainText::Encoding plainEncoding() const { return m_plainEncoding; }
    void setPlainEncoding(PlainText::Encoding encoding) { m_plainEncoding = encoding; }
    // True when every character of the plain text can be written in the plain encoding.
    bool plainTextFits() const;

    QString Text() const;
    // The length of Text, without building it.
    int TextLength() const;
    void setText(const QString& text);
    QByteArray TextRTF() const;
    void setTextRTF(const QByteArray& rtf);

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    // Replaces the selection: RTF is inserted formatted, other text as it stands. Characters
    // beyond ASCII in the RTF stand for themselves.
    void setSelRTF(const QString& text);
    QString SelText() const;

    std::optional<bool> SelBold() const;
    void setSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    std::optional<bool> SelBullet() const;
    void setSelBullet(bool on);
    // 0 left, 1 right, 2 centre.
    std::optional<int> SelAlignment() const;
    void setSelAlignment(int alignment);
    std::optional<QColor> SelColor() const;
    void setSelColor(const QColor& color);
    std::optional<QString> SelFontName() const;
    void setSelFontName(const QString& name);
    std::optional<double> SelFontSize() const;
    void setSelFontSize(double points);
    std::optional<double> SelIndent() const;
    void setSelIndent(double mm);
    std::optional<double> SelRightIndent() const;
    void setSelRightIndent(double mm);
    // The distance of bulleted text from its bullet; kept per paragraph, with or without bullets.
    std::optional<double> BulletIndent() const;
    void setBulletIndent(double mm);

    // Read once per change of the selection or the content; later reads cost next to nothing.
    const SelectionFormat& selectionFormat() const;

    // Lines wrap at this width from now on, whatever the control's size.
    void setRightMargin(double mm);
    double RightMargin() const { return m_rightMargin; }
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }

    // Prints the selection, or everything when nothing is selected; fails when the printer does.
    Status SelPrint(QPrinter& printer) const;

    double mmToPixels(double mm) const;
    double pixelsToMm(double px) const;
    // Document units are fixed at 96 per inch, whatever the screen.
    static double mmToDocument(double mm) { return mm * 96.0 / 25.4; }
    static double documentToMm(double units) { return units * 25.4 / 96.0; }

    int textIndexOf(int documentPosition) const;
    int documentPositionOf(int textIndex) const;

    // What pasting, a middle click and a drop insert. A picture goes in as a picture of the document,
    // so it is saved with it; data without any format (an empty clipboard) inserts nothing.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

signals:
    void Change();
    void SelChange();
    void GotFocus();
    void KeyDown(int keyCode, Qt::KeyboardModifiers shift);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void adoptDocument(QTextDocument* document);
    template <typename Get> auto uniformChar(Get get) const -> std::optional<decltype(get(QTextCharFormat()))>;
    template <typename Get> auto uniformBlock(Get get) const -> std::optional<decltype(get(QTextBlock()))>;
    void mergeBlockFormat(const std::function<void(QTextBlockFormat&)>& change);

    SelectionFormat readSelectionFormat() const;

    QString plainTextForFile() const;
    static QByteArray rtfBytes(const QString& rtf);

    double m_rightMargin = 0;
    bool m_plainCrlf = false;
    PlainText::Encoding m_plainEncoding = PlainText::Encoding::Utf8;
    mutable SelectionFormat m_selectionFormat;
    mutable bool m_selectionFormatValid = false;
    // The character runs of the paragraph read last (start, end, bold, italic, underline), so a new
    // selection in a paragraph of thousands of runs is found by a binary search, not a walk.
    struct Run
    {
        int start;
        int end;
        bool bold;
        bool italic;
        bool underline;
    };
    const std::vector<Run>& runsOf(const QTextBlock& block) const;
    mutable std::vector<Run> m_runs;
    mutable int m_runsBlock = -1;
    // Bold/italic/underline by the document's format index (bits 1, 2, 4; 8 = known). A format index
    // always names the same format, so this lives as long as the document.
    mutable std::vector<quint8> m_formatFlags;
    int m_revision = -1;
    // Read once, so every document this box shows is typed in the same layout.
    const TypingLayout::Kind m_typingLayout = TypingLayout::chosen();
};
