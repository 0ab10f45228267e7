#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TestWorld;
class XServer;
class frmMain;

// What the benchmarks of the running suite share.
namespace BenchSuite {

// The parent side: LibreOffice's 5 MB document (made when missing) and a private X server. False, with
// the reason printed, when either cannot be had.
bool prepare(XServer& x, QString* document);

// The child side: starts the suite as the program does (splash off, every command installed) in
// `world`, whose dialogs are scripted, and waits until the main window is on the screen, active and
// idle. nullptr when start-up failed.
frmMain* start(TestWorld& world);

// One measured round: this benchmark run again with `arguments` as a fresh process, its figures read
// from the single line it prints. Nothing, with the reason printed, when it failed or printed other
// than `fields` figures.
std::optional<QList<QByteArray>> runRound(int round, const QStringList& arguments, qsizetype fields, int timeoutMs);

} // namespace BenchSuite
