// The address book window with a full database: 32,767 contacts, each with a home row, a business row
// and two e-mail addresses, spread over 500 cities in 40 counties and 12 groups. On a real X server
// (a private Xvfb with openbox), in the window itself, measured from the user's action until the list
// has been drawn and sent to the screen:
//   listing all contacts (a click on the tree's root), a city's contacts, the contacts of a letter;
// and until the work is done:
//   opening one contact in the editor (built, loaded and shown), saving one (the "&Ok" of a changed
//   contact), deleting one (the Delete key, answered Yes).
// Usage: bench_addressbook [rounds=7]
#include "BenchStats.h"
#include "GuiProbes.h"
#include "TestWorld.h"
#include "XServer.h"

#include "addressbook/engine/modMain.h"
#include "addressbook/ui/AddressListView.h"
#include "addressbook/ui/frmAddress.h"
#include "addressbook/ui/frmAddressBook.h"

#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Fills a fresh database through prepared inserts in one transaction, then drives a single address
// book window through the same cycle of actions each round. List actions are timed to the end of
// the next painted frame, while editor and delete actions are timed until their call returns. All
// rounds share one window and one database, so each round starts with the changes and deletions of
// the rounds before it. The samples are kept per action and summarised at the end.
constexpr int Contacts = 32767;
constexpr int Cities = 500;
constexpr int States = 40;
constexpr int Groups = 12;

bool exec(QSqlQuery& q)
{
    // Running the query also restarts its positional bindings, so callers can bind the next row
    // from the first placeholder again without preparing anew.
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastQuery()));
    return false;
}

bool fillDatabase()
{
    QSqlDatabase db = modMain::connection();
    // One transaction for the whole fill; otherwise each of the many inserts would be committed
    // separately. An early return leaves it uncommitted, and main then ends the run.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into State values (?, ?)"));
    // Starts at 2, as do the cities and groups below. Id 1 is not inserted here, although the
    // formulas for the later rows do refer to it.
    for (int s = 2; s <= States; ++s) {
        q.addBindValue(s);
        q.addBindValue(QStringLiteral("County %1").arg(s, 3, 10, QLatin1Char('0')));
        if (!exec(q))
            return false;
    }
    q.prepare(QStringLiteral("insert into City values (?, ?, ?)"));
    for (int c = 2; c <= Cities; ++c) {
        q.addBindValue(c);
        q.addBindValue(QStringLiteral("Town %1").arg(c, 4, 10, QLatin1Char('0')));
        // Gives state ids 1 to 40: city 39 goes to state 40, city 40 wraps to state 1.
        q.addBindValue(1 + c % States);
        if (!exec(q))
            return false;
    }
    q.prepare(QStringLiteral("insert into Groups values (?, ?)"));
    for (int g = 2; g <= Groups; ++g) {
        q.addBindValue(g);
        q.addBindValue(QStringLiteral("Group %1").arg(g));
        if (!exec(q))
            return false;
    }
    const QStringList first = {"Anna",  "Boris", "Carla", "Dmitri", "Eve",  "Farid", "Greta", "Hugo",  "Ines",
                               "Jamal", "Karin", "Luca",  "Mona",   "Nils", "Olga",  "Pablo", "Quinn", "Rosa",
                               "Sami",  "Tara",  "Uwe",   "Vera",   "Wim",  "Xena",  "Yusuf", "Zoe"};
    QSqlQuery names(db), home(db), business(db), mails(db);
    names.prepare(QStringLiteral("insert into Names values (?, ?, 'Mr.', ?, 'Nick', 'A comment', ?)"));
    home.prepare(QStringLiteral("insert into Home values (?, ?, ?, 'AB1 2CD', '0113 496 0000', '', '07700 900000')"));
    business.prepare(QStringLiteral("insert into Business values (?, 'Unit 4, Mill Lane', ?, 'AB3 4EF', "
                                    "'0113 496 0001', '', '0113 496 0002', '07700 900001', 'Acme Ltd', 'Clerk', "
                                    "'Sales')"));
    mails.prepare(QStringLiteral("insert into EMails values (?, ?)"));
    for (int i = 1; i <= Contacts; ++i) {
        names.addBindValue(i);
        names.addBindValue(1 + i % Groups);
        // 7 and 26 share no factor, so the step walks through all 26 first names before repeating:
        // contact 1 gets index 7 (Hugo), contact 2 index 14 (Olga). The names have 26 different
        // initials, which leaves about 1,260 contacts for each letter.
        names.addBindValue(QString(first[(i * 7) % first.size()] + QStringLiteral(" Surname%1").arg(i)));
        // Days stop at 28, so the date is valid in every month. Contact 1 is born on 1941-02-02.
        names.addBindValue(QDate(1940 + i % 60, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate));
        if (!exec(names))
            return false;
        home.addBindValue(i);
        home.addBindValue(QStringLiteral("%1 High Street\nFlat %2").arg(i % 200).arg(i % 9));
        home.addBindValue(1 + i % Cities);
        business.addBindValue(i);
        // Spreads the business cities as evenly as the home cities but usually elsewhere: contact
        // 1 lives in city 2 and works in city 4. The two coincide only when i is a multiple of
        // 250.
        business.addBindValue(1 + (i * 3) % Cities);
        if (!exec(home) || !exec(business))
            return false;
        for (int m = 0; m < 2; ++m) {
            mails.addBindValue(i);
            mails.addBindValue(QStringLiteral("person%1.%2@example.org").arg(i).arg(m));
            if (!exec(mails))
                return false;
        }
    }
    return db.commit();
}

// Searches the whole tree, at every depth, for the item whose user data equals the key; null if
// there is none.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

// Runs `action` and returns the milliseconds until the watched widget's next frame has been drawn.
double untilDrawn(BenchApplication& app, const std::function<void()>& action)
{
    // Counted before the action runs, so a frame painted inside the action itself is noticed too.
    // The action must cause a repaint of the watched widget, because only a new frame ends the
    // loop below.
    const int frames = app.framesPainted();
    const qint64 start = app.now();
    action();
    while (app.framesPainted() == frames)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Takes the end of the first new frame, even if more were painted before the loop noticed.
    // Nanoseconds become milliseconds.
    return double(app.frameEnd(frames + 1) - start) / 1e6;
}

// Stops when the action returns; events still queued then are not counted unless the action
// processes them itself.
double timed(BenchApplication& app, const std::function<void()>& action)
{
    const qint64 start = app.now();
    action();
    return double(app.now() - start) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared before the application and the window, so it is destroyed after them and outlives
    // their connection to the display.
    XServer x;
    QString error;
    if (!x.start(&error)) {
        std::fprintf(stderr, "bench_addressbook: %s\n", qPrintable(error));
        return 1;
    }
    // Has to be set before the application is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "xcb");
    BenchApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    TestWorld world;

    QElapsedTimer made;
    made.start();
    if (!modMain::openDatabase() || !fillDatabase()) {
        std::fprintf(stderr, "bench_addressbook: could not make the database\n");
        return 1;
    }
    std::printf("database of %d contacts made in %.1f s; load average %s\n", Contacts, made.elapsed() / 1000.0,
                qPrintable(BenchStats::loadAverage()));

    frmAddressBook book(nullptr);
    if (!book.load()) {
        std::fprintf(stderr, "bench_addressbook: the window could not open the database\n");
        return 1;
    }
    book.resize(1100, 700);
    book.show();
    auto* tree = book.findChild<QTreeWidget*>(QStringLiteral("Tv"));
    auto* list = book.findChild<AddressListView*>(QStringLiteral("Lv"));
    // An item view paints its rows on its viewport, so that is the widget to watch.
    app.watchPaints(list->findChild<QTreeView*>(QStringLiteral("lvwDetails"))->viewport());
    // Lets the window's first layout and painting finish, so those frames are not taken for the
    // result of the first timed click.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    std::vector<double> all, city, letter, open, save, remove;
    // Overwritten each round, so the report shows the row counts of the last one.
    int shownAll = 0, shownCity = 0, shownLetter = 0;
    for (int r = 0; r < rounds; ++r) {
        // Finding the node happens inside the action, so the walk through the tree is part of the
        // measured time.
        all.push_back(untilDrawn(app, [&] { book.nodeClick(node(tree, QStringLiteral("Root"))); }));
        shownAll = list->model().count();
        city.push_back(untilDrawn(app, [&] { book.nodeClick(node(tree, QStringLiteral("City%1").arg(2 + r))); }));
        shownCity = list->model().count();
        // Untimed: the letter is then clicked from the full list instead of from one city's.
        book.nodeClick(node(tree, QStringLiteral("Root")));
        letter.push_back(untilDrawn(app, [&] { book.letterClick(12 + r % 3); })); // M, N, O
        shownLetter = list->model().count();

        const qint64 srNo = 1000 + r;
        // Declared outside the timed action so the editor survives it and can be used for the
        // save.
        std::unique_ptr<frmAddress> editor;
        open.push_back(timed(app, [&] {
            editor = std::make_unique<frmAddress>(&book);
            (void)editor->configureEdit(srNo);
            editor->show();
            QCoreApplication::processEvents();
        }));
        // Made outside the timing; the round number gives the contact a real change to save.
        editor->findChild<QLineEdit*>(QStringLiteral("txtNickName"))->setText(QStringLiteral("Changed %1").arg(r));
        save.push_back(timed(app, [&] { editor->cmdOk_Click(); }));
        // Destroys the editor before the deletion, with the cost left out of the save time.
        editor.reset();

        list->selectRow(0);
        // The answer must be in place first, because the question is asked while deleteKey runs.
        world.ui().answerMessage(UiServices::Answer::Yes);
        remove.push_back(timed(app, [&] { book.deleteKey(); }));
    }

    std::printf("rounds: %d\n", rounds);
    std::printf("all contacts listed and drawn (%d rows): %s ms\n", shownAll, qPrintable(BenchStats::summary(all)));
    std::printf("one city's contacts (%d rows):          %s ms\n", shownCity, qPrintable(BenchStats::summary(city)));
    std::printf("one letter's contacts (%d rows):        %s ms\n", shownLetter,
                qPrintable(BenchStats::summary(letter)));
    std::printf("one contact opened in the editor:        %s ms\n", qPrintable(BenchStats::summary(open)));
    std::printf("one contact saved:                       %s ms\n", qPrintable(BenchStats::summary(save)));
    std::printf("one contact deleted:                     %s ms\n", qPrintable(BenchStats::summary(remove)));
    // Dialogs nobody planned for are reported on stderr only; the exit code stays 0.
    if (!world.ui().unexpected().isEmpty())
        std::fprintf(stderr, "unexpected dialogs: %s\n", qPrintable(world.ui().unexpected().join(u'\n')));
    return 0;
}
