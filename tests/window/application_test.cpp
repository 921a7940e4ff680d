// The application object: the title from the program file's name, the start-up show request
// (3 maximized, 7 minimized, anything else normal) applied by Run, closing the main form
// ending Run, and the lead bytes read again from the locale when Qt reports a locale change.

#include "window_test_support.h"

#include "app/unit1.h"
#include "platform/text/lead_bytes.h"
#include "platform/toolkit/application_title.h"
#include "tests/support/toolkit_test_settings.h"

#include <QTimer>

#include <langinfo.h>

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, to fill the rows that QFETCH reads.
class ApplicationObject : public QObject {
    Q_OBJECT

private slots:
    void title_data()
    {
        QTest::addColumn<QByteArray>("programPath");
        QTest::addColumn<QByteArray>("title");

        QTest::newRow("cut at the dot, the rest lowered")
            << QByteArray("/usr/bin/CONVERT.EXE") << QByteArray("Convert");
        QTest::newRow("cut at the first dot") << QByteArray("/opt/my.tool.exe") << QByteArray("my");
        QTest::newRow("no folder") << QByteArray("my.tool.exe") << QByteArray("my");
        QTest::newRow("no dot: all of it") << QByteArray("/usr/local/bin/NoDot") << QByteArray("Nodot");
        QTest::newRow("the first character stays") << QByteArray("/bin/zAMENA") << QByteArray("zamena");
        QTest::newRow("dots in folders do not count") << QByteArray("/a.b/c.d/Prog") << QByteArray("Prog");
        QTest::newRow("leading dot: empty") << QByteArray("/home/u/.hidden") << QByteArray("");
        QTest::newRow("Cyrillic lowered too") << QByteArray("/opt/ЗАМЕНА.BIN") << QByteArray("Замена");
        // The slash, the 250 letters and the second slash take 252 bytes, so a cut at 255 leaves
        // "PRO" of the file name, which becomes "Pro". Cutting after the folder is removed would
        // give "Program".
        QTest::newRow("path cut to 255 bytes first")
            << QByteArray("/" + QByteArray(250, 'd') + "/PROGRAM") << QByteArray("Pro");
    }

    void title()
    {
        QFETCH(QByteArray, programPath);
        QFETCH(QByteArray, title);

        QCOMPARE(QByteArray::fromStdString(ApplicationTitle(programPath.toStdString())), title);
    }

    void showRequest_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<Qt::WindowState>("state");

        QTest::newRow("3: maximized") << 3 << Qt::WindowMaximized;
        QTest::newRow("7: minimized") << 7 << Qt::WindowMinimized;
        QTest::newRow("10, the default: normal") << 10 << Qt::WindowNoState;
        QTest::newRow("1: normal") << 1 << Qt::WindowNoState;
    }

    void showRequest()
    {
        QFETCH(int, request);
        QFETCH(Qt::WindowState, state);

        CreateForm1();
        SetShowRequest(request);
        QWidget* window = TopLevelNamed("Form1");
        bool shown = false;
        Qt::WindowStates seen;
        // The timer can fire only once Run is handling events, so the lambda sees the window as
        // Run has shown it. It stores the state before Close, and the checks wait until the loop
        // has ended.
        QTimer::singleShot(0, [&] {
            shown = window->isVisible();
            seen = window->windowState();
            Form1->Close();
        });
        // Should closing the main form not end the loop, this does, and the test fails.
        bool endedByBudget = false;
        // The budget is 10 seconds. Exiting the loop from here lets Run return, so the flag can be
        // checked below instead of the test hanging.
        QTimer budget;
        budget.setSingleShot(true);
        connect(&budget, &QTimer::timeout, [&] {
            endedByBudget = true;
            QCoreApplication::exit(1);
        });
        budget.start(10000);
        Application->Run();
        // The clean-up comes before the checks because a failing QVERIFY or QCOMPARE returns from
        // the function at once; the form and the request would then be left over for the next row.
        SetShowRequest(10);
        DestroyForm1();

        QVERIFY(!endedByBudget);
        QVERIFY(shown);
        // The whole set of flags is compared, so a window that is maximized and also minimized
        // would fail.
        QCOMPARE(seen, Qt::WindowStates(state));
    }

    void localeChange()
    {
        const TLeadByteSet fromLocale = LeadBytesForCodeset(nl_langinfo(CODESET));
        const TLeadByteSet japanese = LeadBytesForCodeset("SJIS");
        if (fromLocale == japanese)
            QSKIP("the test runs in a Shift_JIS locale, so a change could not be seen");
        // Setting a value that differs from the locale's makes the reload visible: if the event
        // were ignored, the Shift_JIS set would still be there. That is why the test skips when
        // the two sets are equal.
        SetLeadBytes(japanese);

        QEvent change(QEvent::LocaleChange);
        // sendEvent delivers the event before it returns, so the lead bytes can be compared on the
        // next line without running an event loop.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);

        QCOMPARE(LeadBytes(), fromLocale);
    }
};

WINDOW_TEST_MAIN(ApplicationObject)

#include "application_test.moc"
