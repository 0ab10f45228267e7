// RichTextBox::LoadFile and SaveFile on a generated 5 MB RTF of mixed formatting, as the document
// window does them (the editor attached, so layout costs count).
#include "editor/RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextList>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Appends batches of 200 paragraphs until the text is judged large enough, counting each character
// as four bytes of RTF. For the 5 MB target (5242880 bytes) it stops at the first batch that
// reaches 1310720 characters. The result is an estimate, so main reports the size of the saved
// file instead.
void buildMixedDocument(RichTextBox& box, qint64 targetBytes)
{
    const QStringList words{"Velmora", "document", "formatting", "paragraph", "\u00e9l\u00e8ve", "\u4e2d\u6587",
                            "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "tab\tstop"};
    QTextCursor cursor(box.document());
    int n = 0;
    while (box.document()->characterCount() * 4 < targetBytes) {
        for (int p = 0; p < 200; ++p, ++n) {
            QTextBlockFormat block;
            block.setAlignment(n % 3 == 0 ? Qt::AlignLeft : n % 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight);
            block.setLeftMargin((n % 5) * 10);
            cursor.insertBlock(block);
            for (int w = 0; w < 40; ++w) {
                // Neighbouring words differ at least in font family, so no two share a format and
                // the 40 words stay separate runs. Adding n shifts the pattern from one paragraph
                // to the next.
                QTextCharFormat f;
                f.setFontWeight((w + n) % 4 == 0 ? QFont::Bold : QFont::Normal);
                f.setFontItalic((w + n) % 5 == 0);
                f.setFontUnderline((w + n) % 7 == 0);
                f.setFontPointSize(10 + (w % 4) * 2);
                f.setForeground(QColor::fromHsv((w * 37 + n) % 360, 200, 150));
                f.setFontFamilies({(w % 2) ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans")});
                cursor.insertText(words.at((w + n) % words.size()) + u' ', f);
            }
            if (n % 10 == 0) {
                QTextListFormat list;
                list.setStyle(QTextListFormat::ListDisc);
                // Puts just this paragraph in a new list. The next insertBlock brings its own
                // block format, so the list does not run on.
                cursor.createList(list);
            }
        }
    }
}

// Sorts its own copy. The vector must not be empty, and an even count gives the upper of the two
// middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("mixed.rtf"));
    {
        RichTextBox box;
        buildMixedDocument(box, 5 * 1024 * 1024);
        if (!box.SaveFile(source, RichTextBox::RichText))
            return 1;
    }
    const qint64 size = QFileInfo(source).size();
    std::vector<double> loads, saves;
    for (int i = 0; i < 5; ++i) {
        // A fresh box for each run, sized and shown before the clock starts, so creating the
        // window is not counted but laying out the loaded text is.
        RichTextBox box;
        box.resize(760, 500);
        box.show();
        QElapsedTimer clock;
        clock.start();
        if (!box.LoadFile(source))
            return 1;
        QCoreApplication::processEvents(); // the first layout and paint after the load
        loads.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        if (!box.SaveFile(dir.filePath(QStringLiteral("out.rtf")), RichTextBox::RichText))
            return 1;
        saves.push_back(clock.nsecsElapsed() / 1e6);
    }
    out << "RTF file: " << size / 1024.0 / 1024.0 << " MB" << Qt::endl;
    out << "LoadFile: median " << median(loads) << " ms (target < 1000 ms)" << Qt::endl;
    out << "SaveFile: median " << median(saves) << " ms (target < 500 ms)" << Qt::endl;
    return 0;
}
