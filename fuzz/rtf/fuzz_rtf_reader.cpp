#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts and images need the application object; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    RtfReader::read(input, document);
    const QByteArray saved = RtfWriter::write(document);
    QTextDocument reread;
    RtfReader::read(saved, reread);
    // Whatever was read, saving keeps: its text comes back unchanged.
    if (reread.toPlainText() != document.toPlainText())
        abort();
    return 0;
}
