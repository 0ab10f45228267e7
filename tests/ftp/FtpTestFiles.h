#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers the FTP tests share. writeFile makes missing folders and fails the running
// test when the file cannot be written.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path); // empty when it cannot be read
