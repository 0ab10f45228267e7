#pragma once

#include <QString>

// Documents the benchmarks load, made once and kept in the build folder (they are large and can
// always be made again).
namespace BenchDocuments {

// A document of about `megabytes` MB of RTF written by LibreOffice: real prose (the RTF test files'
// text and the licences in /usr/share/common-licenses) with headings, bold, italic, underlined and
// coloured words, lists, tables and web addresses, put together as HTML and exported by
// `soffice --convert-to rtf`. Empty, with `error` set, when LibreOffice is missing or fails.
QString libreOfficeRtf(int megabytes, QString* error);

// Where made documents are kept.
QString cacheDir();

} // namespace BenchDocuments
