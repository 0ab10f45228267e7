#pragma once

#include "imageviewer/engine/PictureDecoder.h"

// Untrusted pictures are decoded by a program of their own (velmora-picture-decoder) whose address
// space is capped at the decode budget: what Qt's readers and libjpeg allocate inside a read cannot be
// counted from here, so the system bounds it. The pixels come back through a memory file, mapped
// here without a copy.
namespace PictureProcess {

// Decodes `path` in the decoding program; errors as PictureDecoder::decode gives them, plus
// ImageErrors::overBudget when the program ran out of its memory. `cancel` ends the program at once.
Result<Picture> decode(const QString& path, const PictureDecoder::Options& options, const CancelToken& cancel);

// The decoding program's body: arguments are the picture, "1"/"0" for turning by EXIF, the budget in
// bytes and the descriptor of the memory file the pixels go to. `outOfMemory` says whether any
// allocation failed. Returns the exit code.
int serve(const QStringList& arguments, bool (*outOfMemory)());

} // namespace PictureProcess
