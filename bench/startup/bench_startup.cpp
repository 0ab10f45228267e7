// Start-up of the suite as a whole process on a real X server (a private Xvfb with openbox), seen
// from outside by an X client that watches the screen:
//   splash on (default settings, no settings file): the splash window mapped and drawn, the splash
//     gone (it closes itself after 3.5 s), the main window mapped and drawn, and the gap between the
//     splash going and the main window being drawn;
//   splash off ("Show Splash at Startup" = 0): the main window mapped and drawn.
// "Drawn" means most of the window's pixels are no longer the black of the empty screen. Rounds of
// the two kinds alternate; every round is a fresh process with a fresh settings folder.
//
// Usage: bench_startup [rounds] [--program PATH]   (default 10 of each kind, the program built here)
#include "BenchStats.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace {

// libxcb allocates its replies with malloc, so they must go back through free and not delete.
struct Free
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

// The watching client's own connection to the X server. connect must succeed before any other
// method is used, because it finds the root window and the atoms that isSplash and name compare
// with. The queries wait for the server's answer, and a window that has vanished in the meantime
// gives false, an empty name or a share of 0 instead of an error.
class Screen
{
public:
    // A connection that fails is still kept in m_c, and the destructor releases it. The root is
    // that of the server's first screen.
    bool connect(const QString& display)
    {
        int number = 0;
        m_c = xcb_connect(display.toLocal8Bit().constData(), &number);
        if (!m_c || xcb_connection_has_error(m_c))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // Reports windows being created, mapped and destroyed directly under the root, which is
        // how runOnce learns of new top-level windows.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        m_windowType = atom("_NET_WM_WINDOW_TYPE");
        m_splashType = atom("_NET_WM_WINDOW_TYPE_SPLASH");
        m_netName = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        xcb_flush(m_c);
        return true;
    }
    ~Screen()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    xcb_connection_t* c() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    bool isSplash(xcb_window_t w) const
    {
        // The length counts 32-bit units, so up to eight atoms are read. A window may list several
        // types in order of preference, and a match on one of them is enough.
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, m_windowType, XCB_ATOM_ATOM, 0, 8), nullptr));
        if (!p)
            return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.get()));
        const int n = xcb_get_property_value_length(p.get()) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < n; ++i)
            if (atoms[i] == m_splashType)
                return true;
        return false;
    }

    QString name(xcb_window_t w) const
    {
        // Asks for up to 256 units of four bytes, 1024 bytes in all. A property of a type other
        // than UTF8_STRING comes back without data, which gives an empty name.
        Reply<xcb_get_property_reply_t> p(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, m_netName, m_utf8, 0, 256), nullptr));
        if (!p)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(p.get())),
                                 xcb_get_property_value_length(p.get()));
    }

    // Share of the window's pixels that are not black, sampled along two rows across it.
    double drawnShare(xcb_window_t w) const
    {
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr));
        // A window under 16 pixels in width or height counts as not drawn.
        if (!g || g->width < 16 || g->height < 16)
            return 0;
        xcb_get_image_cookie_t rows[2];
        // Both requests go out before either reply is awaited, which saves a round trip. The rows
        // lie at one third and two thirds of the height: 200 and 400 in a window 600 high.
        for (int i = 0; i < 2; ++i)
            rows[i] =
                xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, int16_t(g->height * (i + 1) / 3), g->width, 1, ~0u);
        int drawn = 0;
        int samples = 0;
        for (auto cookie : rows) {
            Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(m_c, cookie, nullptr));
            // The server refuses the image of a window that is not viewable. If both rows fail
            // there are no samples, and the share is 0.
            if (!image)
                continue;
            const uint8_t* px = xcb_get_image_data(image.get());
            const int length = xcb_get_image_data_length(image.get());
            // Takes every eighth pixel: a row 1024 pixels wide has 4096 bytes and gives 128
            // samples.
            for (int x = 0; x + 4 <= length; x += 4 * 8) { // 32 bits a pixel at depth 24
                ++samples;
                // The fourth byte of a pixel is padding and is left out, so its value cannot make
                // a black pixel count as drawn.
                if (px[x] | px[x + 1] | px[x + 2])
                    ++drawn;
            }
        }
        return samples ? double(drawn) / samples : 0;
    }

private:
    // The 0 asks the server to create an atom it does not know yet, so the lookup also works
    // before the suite has first used the name.
    xcb_atom_t atom(const char* name) const
    {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_windowType = 0, m_splashType = 0, m_netName = 0, m_utf8 = 0;
};

// Milliseconds from the process start; nullopt when it did not happen.
struct Run
{
    std::optional<double> splashMapped, splashDrawn, splashGone, mainMapped, mainDrawn;
};

// Of 256 samples, 205 must be other than black before a window counts as drawn.
constexpr double DrawnShare = 0.8;

// Set at most once, by --program in main, and read by runOnce.
QString program = QStringLiteral(VELMORA_APP_PROGRAM);

// Starts the program once, follows its windows through X events and pixel samples, and ends it
// again. A result is returned only if the main window was drawn, and then mainMapped is set too,
// since drawing is tested only on a window already seen mapped. The splash times may be empty.
std::optional<Run> runOnce(Screen& screen, bool splash)
{
    // Declared before the process, so the folder is removed only after the process object is gone.
    QTemporaryDir config;
    // With the splash on, the folder stays empty and the program runs on its defaults.
    if (!splash) {
        QDir().mkpath(config.filePath(QStringLiteral("VelmoraV2")));
        QFile conf(config.filePath(QStringLiteral("VelmoraV2/VelmoraV2.conf")));
        if (!conf.open(QIODevice::WriteOnly) || conf.write("[Options]\nShow%20Splash%20at%20Startup=0\n") < 0)
            return std::nullopt;
    }
    // Throws away events left from the previous run, which would otherwise be read with this run's
    // clock.
    while (auto* pending = xcb_poll_for_event(screen.c()))
        std::free(pending);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // An inherited platform such as offscreen would keep the windows off the X server being
    // watched.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // Started before the process, so the cost of launching it is part of every time.
    clock.start();
    process.start(program, {});
    auto now = [&clock] { return double(clock.nsecsElapsed()) / 1e6; };

    Run run;
    xcb_window_t splashWindow = 0;
    xcb_window_t mainWindow = 0;
    const int fd = xcb_get_file_descriptor(screen.c());
    while (!run.mainDrawn && clock.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
        pollfd p{fd, POLLIN, 0};
        // Waits at most 3 ms. Painting sends no event to this client, so the loop must come round
        // by itself to sample the pixels again.
        poll(&p, 1, 3);
        while (xcb_generic_event_t* event = xcb_poll_for_event(screen.c())) {
            // Taken before the property queries below, whose round trips would otherwise add to
            // this event's time.
            const double t = now();
            // The mask removes the top bit, which marks events sent by another client.
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (e->parent == screen.root()) {
                    // Once openbox moves a window into a frame, the root no longer reports it, so
                    // its events are selected on the window itself. The flush sends the request at
                    // once; left in the buffer, it could arrive after the window was mapped.
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(screen.c(), e->window, XCB_CW_EVENT_MASK, &mask);
                    xcb_flush(screen.c());
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (e->window != e->event) // the copy sent to the parent (openbox's frame or the root)
                    break;
                // The first match of each kind is kept. The splash test comes first, so a splash
                // window with the main title is not taken for the main window. The title is read
                // as the window is mapped and must match exactly.
                if (!splashWindow && screen.isSplash(e->window)) {
                    splashWindow = e->window;
                    run.splashMapped = t;
                } else if (!mainWindow && screen.name(e->window) == u"Quennix - Velmora") {
                    mainWindow = e->window;
                    run.mainMapped = t;
                }
                break;
            }
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY: {
                // Both events start with the event and window fields.
                const auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                // Hiding and destroying the window both count as gone, and the earlier of the two
                // gives the time.
                if (splashWindow && e->window == splashWindow && !run.splashGone)
                    run.splashGone = t;
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        // Runs once the event queue is empty, so a splash already known to be gone is not sampled.
        // One that goes before a sample reaches the threshold leaves splashDrawn empty.
        if (splashWindow && !run.splashDrawn && !run.splashGone && screen.drawnShare(splashWindow) >= DrawnShare)
            run.splashDrawn = now();
        if (mainWindow && !run.mainDrawn && screen.drawnShare(mainWindow) >= DrawnShare)
            run.mainDrawn = now();
    }
    // The old process must be gone before the next run, or its windows would still be on the
    // screen. It gets 5 seconds to end by itself before it is killed.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    if (!run.mainDrawn)
        return std::nullopt;
    return run;
}

QString column(const std::vector<double>& values)
{
    return BenchStats::summary(values);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Both words are removed, so the round count may stand before or after them.
    if (const qsizetype at = args.indexOf(QStringLiteral("--program")); at >= 0 && at + 1 < args.size()) {
        program = args.at(at + 1);
        args.remove(at, 2);
    }
    // Text that is not a number converts to 0 and is raised to one round.
    const int rounds = args.isEmpty() ? 10 : std::max(1, args.first().toInt());
    QString error;
    XServer x;
    if (!x.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Declared after the server object, so the connection closes before that object is destroyed.
    Screen screen;
    if (!screen.connect(x.display())) {
        std::fprintf(stderr, "cannot watch the X server %s\n", qPrintable(x.display()));
        return 1;
    }
    std::printf("%s on X server %s with openbox; load average %s\n", qPrintable(program), qPrintable(x.display()),
                qPrintable(BenchStats::loadAverage()));
    // One start of each kind first, unmeasured, so the file cache holds the program and its libraries.
    runOnce(screen, false);
    std::vector<double> splashMapped, splashDrawn, splashGone, onMainMapped, onMainDrawn, gapMapped, gapDrawn;
    std::vector<double> offMainMapped, offMainDrawn;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<Run> on = runOnce(screen, true);
        const std::optional<Run> off = runOnce(screen, false);
        // A run ends as soon as the main window is drawn, so a splash still up at that moment has
        // no gone time and the round is refused. A missing splashDrawn is accepted.
        if (!on || !on->splashMapped || !on->splashGone || !off) {
            std::printf("round %d: start-up failed or a window was not seen\n", i + 1);
            return 1;
        }
        splashMapped.push_back(*on->splashMapped);
        // This list can be shorter than the others, as its summary covers only the rounds where
        // the drawing was caught.
        if (on->splashDrawn)
            splashDrawn.push_back(*on->splashDrawn);
        splashGone.push_back(*on->splashGone);
        onMainMapped.push_back(*on->mainMapped);
        onMainDrawn.push_back(*on->mainDrawn);
        // Splash gone at 3600 ms, main window mapped at 3630 and drawn at 3645 give gaps of 30 and
        // 45. The first gap is negative when the main window is mapped while the splash is still
        // up.
        gapMapped.push_back(*on->mainMapped - *on->splashGone);
        gapDrawn.push_back(*on->mainDrawn - *on->splashGone);
        offMainMapped.push_back(*off->mainMapped);
        offMainDrawn.push_back(*off->mainDrawn);
        std::printf("round %2d  splash on: splash mapped %.0f, drawn %.0f, gone %.0f, main mapped %.0f, drawn %.0f ms"
                    "  |  splash off: main mapped %.0f, drawn %.0f ms\n",
                    i + 1, *on->splashMapped, on->splashDrawn.value_or(-1), *on->splashGone, *on->mainMapped,
                    *on->mainDrawn, *off->mainMapped, *off->mainDrawn);
        // Shows each round as it finishes even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    std::printf("\nms from starting the process:\n");
    std::printf("splash on (default settings)\n");
    std::printf("  splash mapped:                    %s\n", qPrintable(column(splashMapped)));
    std::printf("  splash drawn:                     %s\n", qPrintable(column(splashDrawn)));
    std::printf("  splash gone:                      %s\n", qPrintable(column(splashGone)));
    std::printf("  main window mapped:               %s\n", qPrintable(column(onMainMapped)));
    std::printf("  main window drawn:                %s\n", qPrintable(column(onMainDrawn)));
    std::printf("  splash gone -> main mapped:       %s\n", qPrintable(column(gapMapped)));
    std::printf("  splash gone -> main drawn (goal < 50): %s\n", qPrintable(column(gapDrawn)));
    std::printf("splash off\n");
    std::printf("  main window mapped:               %s\n", qPrintable(column(offMainMapped)));
    std::printf("  main window drawn:                %s\n", qPrintable(column(offMainDrawn)));
    return 0;
}
