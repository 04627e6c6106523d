#include "ServerOptions.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The server's command line: what it accepts, what it refuses and why.
class TestServerOptions : public QObject
{
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<ServerOptions::Outcome>("outcome");
        QTest::addColumn<QString>("check");
        using O = ServerOptions::Outcome;
        QTest::newRow("defaults") << QStringList {} << O::Run << u"127.0.0.1:8787 sqlite 5"_s;
        QTest::newRow("postgres and port")
            << QStringList { u"--listen"_s, u"0.0.0.0:9000"_s, u"--database"_s,
                             u"postgres://app:secret@db.local:6432/family"_s }
            << O::Run << u"0.0.0.0:9000 postgres://app@db.local:6432/family 5"_s;
        QTest::newRow("limit and zone")
            << QStringList { u"--unlock-requests-per-hour"_s, u"2"_s, u"--timezone"_s, u"Asia/Shanghai"_s }
            << O::Run << u"127.0.0.1:8787 sqlite 2 Asia/Shanghai"_s;
        QTest::newRow("help") << QStringList { u"--help"_s } << O::ShowHelp
                              << u"--unlock-requests-per-hour"_s;
        QTest::newRow("listen without port")
            << QStringList { u"--listen"_s, u"127.0.0.1"_s } << O::Invalid << u"--listen"_s;
        QTest::newRow("listen on a name")
            << QStringList { u"--listen"_s, u"localhost:80"_s } << O::Invalid << u"--listen"_s;
        QTest::newRow("unknown database")
            << QStringList { u"--database"_s, u"mysql://x@y/z"_s } << O::Invalid << u"--database"_s;
        QTest::newRow("postgres without user")
            << QStringList { u"--database"_s, u"postgres://db:5432/family"_s } << O::Invalid << u"user"_s;
        QTest::newRow("unknown zone")
            << QStringList { u"--timezone"_s, u"Mars/Olympus"_s } << O::Invalid << u"--timezone"_s;
        QTest::newRow("negative limit") << QStringList { u"--unlock-requests-per-hour"_s, u"-1"_s }
                                        << O::Invalid << u"--unlock-requests-per-hour"_s;
        QTest::newRow("unknown option") << QStringList { u"--fast"_s } << O::Invalid << u"fast"_s;
    }

    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(ServerOptions::Outcome, outcome);
        QFETCH(QString, check);
        const auto parsed = ServerOptions::parse(QStringList { u"vantorel-server"_s } + arguments);
        QCOMPARE(parsed.outcome, outcome);
        if (outcome != ServerOptions::Outcome::Run) {
            QVERIFY2(parsed.text.contains(check), qPrintable(parsed.text));
            return;
        }
        const auto& options = parsed.options;
        const auto database = options.database.kind == DatabaseLocation::Kind::Sqlite
            ? u"sqlite"_s
            : options.database.redacted();
        auto summary = u"%1:%2 %3 %4"_s.arg(options.address.toString())
                           .arg(options.port)
                           .arg(database)
                           .arg(options.unlockRequestsPerHour);
        if (arguments.contains(u"--timezone"_s)) {
            summary += u' ' + QString::fromUtf8(options.timeZone.id());
        }
        QCOMPARE(summary, check);
        QVERIFY(!options.database.redacted().contains(u"secret"_s));
    }

    void displayInfoFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("contact and legal")
            << R"({"contactInfo":{"email":"a@b.c"},"legalInfo":{"icpNo":"1"}})"_ba << true;
        QTest::newRow("phone as a number") << R"({"contactInfo":{"phone":123}})"_ba << false;
        QTest::newRow("not JSON") << "contact: me"_ba << false;
    }

    void displayInfoFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"info.json"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const auto parsed
            = ServerOptions::parse({ u"vantorel-server"_s, u"--display-info"_s, file.fileName() });
        QCOMPARE(parsed.outcome == ServerOptions::Outcome::Run, accepted);
        if (accepted) {
            QCOMPARE(parsed.options.displayInfo.toJson(), QJsonDocument::fromJson(content).object());
        }
    }
};

QTEST_GUILESS_MAIN(TestServerOptions)
#include "TestServerOptions.moc"
