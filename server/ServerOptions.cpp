#include "ServerOptions.h"

#include "Protocol/DecodingError.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

QString ServerOptions::defaultDatabasePath()
{
    auto folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty()) {
        folder = u"."_s;
    }
    return folder + u"/vantorel-server/vantorel-server.sqlite3"_s;
}

ParsedServerOptions ServerOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The family server of 岚哨: stores families, devices, policies, usage, device health and unlock "
        "requests, and answers the application's REST calls under /api/v1."_s);
    const QCommandLineOption help({ u"h"_s, u"help"_s }, u"Show this help and exit."_s);
    const QCommandLineOption version(u"version"_s, u"Show the version and exit."_s);
    const QCommandLineOption listen(u"listen"_s,
                                    u"Address and port to listen on, HOST:PORT (default 127.0.0.1:8787); "
                                    "give it again to listen on more addresses, for example 0.0.0.0:8787 and "
                                    "[::]:8787 for IPv4 and IPv6. Port 0 picks a free port and prints it."_s,
                                    u"host:port"_s, u"127.0.0.1:8787"_s);
    const QCommandLineOption database(
        u"database"_s,
        u"Where data is kept: sqlite:PATH (default: %1) or postgres://USER[:PASSWORD]@HOST:PORT/DATABASE. "
        "The schema is created and migrated at start."_s.arg(defaultDatabasePath()),
        u"url"_s);
    const QCommandLineOption timeZone(
        u"timezone"_s,
        u"IANA time zone whose calendar day counts as \"today\" for usage "
        "(default: the system's zone, now %1)."_s.arg(QString::fromUtf8(QTimeZone::systemTimeZoneId())),
        u"zone"_s);
    const QCommandLineOption unlockLimit(
        u"unlock-requests-per-hour"_s,
        u"Unlock requests a child may file in any rolling hour; further ones "
        "are refused with \"rate limit\" (default 5)."_s,
        u"n"_s, u"5"_s);
    const QCommandLineOption displayInfo(
        u"display-info"_s,
        u"JSON file with the public display information (contactInfo, "
        "legalInfo) served at /api/v1/public/app-display-info (default: {})."_s,
        u"file"_s);
    const QCommandLineOption maxBody(
        u"max-body-bytes"_s, u"Largest request body accepted; larger ones get 413 (default 262144)."_s,
        u"bytes"_s, u"262144"_s);
    const QCommandLineOption quiet(u"quiet"_s, u"Do not log one line per request."_s);
    const QCommandLineOption guessFailures(
        u"family-code-failures"_s,
        u"Failed family-code lookups one address (an IPv6 /64) may make within the window; past it, "
        "every request of that address that names a family code is refused with 429 until its oldest "
        "failure leaves the window (default 20, 0 switches it off)."_s,
        u"n"_s, u"20"_s);
    const QCommandLineOption guessTotal(
        u"family-code-failures-total"_s,
        u"Failed family-code lookups of all addresses together within the window; past it, answers to "
        "addresses that failed in the window are held back (default 1000, 0 switches it off)."_s,
        u"n"_s, u"1000"_s);
    const QCommandLineOption guessWindow(u"family-code-window-minutes"_s,
                                         u"The window of both budgets, in minutes (default 10)."_s,
                                         u"minutes"_s, u"10"_s);
    const QCommandLineOption guessHold(
        u"family-code-hold-ms"_s,
        u"How long an answer is held back past the total budget, in milliseconds (default 2000)."_s, u"ms"_s,
        u"2000"_s);
    const QCommandLineOption headerTimeout(
        u"header-timeout-seconds"_s,
        u"A connection that has not sent a complete request head this long after its first byte (or "
        "after connecting) is closed (default 10)."_s,
        u"s"_s, u"10"_s);
    const QCommandLineOption idleTimeout(
        u"idle-timeout-seconds"_s,
        u"A kept-alive connection with no request, or a body that stops arriving, is closed after this "
        "long without a byte (default 60)."_s,
        u"s"_s, u"60"_s);
    const QCommandLineOption maxConnections(
        u"max-connections"_s,
        u"Connections open at once (default 4096, and at most the open-file limit less 64). Past it the "
        "connection idle the longest is closed; when all are busy the new one gets 503."_s,
        u"n"_s, u"4096"_s);
    const QCommandLineOption databaseThreads(
        u"database-threads"_s,
        u"Threads reading the database, each with its own connection (default: one per processor, 2 to 8); "
        "one more writes."_s,
        u"n"_s, QString::number(ServerOptions::defaultDatabaseThreads()));
    const QCommandLineOption stageTimings(
        u"stage-timings"_s,
        u"At exit, write to this file how long requests waited and worked in each stage inside the server."_s,
        u"file"_s);
    parser.addOptions({ help, version, listen, database, timeZone, unlockLimit, displayInfo, maxBody, quiet,
                        guessFailures, guessTotal, guessWindow, guessHold, headerTimeout, idleTimeout,
                        maxConnections, databaseThreads, stageTimings });

    ParsedServerOptions result;
    auto invalid = [&result](const QString& why) {
        result.outcome = Outcome::Invalid;
        result.text = why;
        return result;
    };
    if (!parser.parse(arguments)) {
        return invalid(parser.errorText());
    }
    if (parser.isSet(help)) {
        result.outcome = Outcome::ShowHelp;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.outcome = Outcome::ShowVersion;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return invalid(u"unexpected argument: %1"_s.arg(parser.positionalArguments().constFirst()));
    }

    auto& options = result.options;
    const auto listens = parser.values(listen);
    for (const auto& listenText : listens) {
        const auto colon = listenText.lastIndexOf(u':');
        bool portOk = false;
        const auto port = colon > 0 ? listenText.mid(colon + 1).toUInt(&portOk) : 0u;
        auto host = colon > 0 ? listenText.left(colon) : QString();
        if (host.startsWith(u'[') && host.endsWith(u']')) {
            host = host.mid(1, host.size() - 2);
        }
        QHostAddress address;
        if (!portOk || port > 65535 || !address.setAddress(host)) {
            return invalid(u"--listen needs HOST:PORT with a numeric address, for example 127.0.0.1:8787"_s);
        }
        if (&listenText == &listens.constFirst()) {
            options.address = address;
            options.port = quint16(port);
        } else {
            options.alsoListen.append({ address, quint16(port) });
        }
    }

    QString why;
    const auto location = DatabaseLocation::parse(
        parser.isSet(database) ? parser.value(database) : u"sqlite:"_s + defaultDatabasePath(), &why);
    if (!location) {
        return invalid(u"--database: "_s + why);
    }
    options.database = *location;

    if (parser.isSet(timeZone)) {
        options.timeZone = QTimeZone(parser.value(timeZone).toUtf8());
        if (!options.timeZone.isValid()) {
            return invalid(u"--timezone: unknown time zone %1"_s.arg(parser.value(timeZone)));
        }
    }
    bool limitOk = false;
    options.unlockRequestsPerHour = parser.value(unlockLimit).toInt(&limitOk);
    if (!limitOk || options.unlockRequestsPerHour < 0) {
        return invalid(u"--unlock-requests-per-hour needs a number of 0 or more"_s);
    }
    bool bodyOk = false;
    options.maximumBodyBytes = parser.value(maxBody).toLongLong(&bodyOk);
    if (!bodyOk || options.maximumBodyBytes < 1024) {
        return invalid(u"--max-body-bytes needs a number of at least 1024"_s);
    }
    const auto number = [&parser](const QCommandLineOption& option, int lowest, int highest) {
        bool ok = false;
        const auto value = parser.value(option).toInt(&ok);
        return ok && value >= lowest && value <= highest ? std::optional<int>(value) : std::nullopt;
    };
    const auto failures = number(guessFailures, 0, 1000000);
    const auto total = number(guessTotal, 0, 100000000);
    const auto window = number(guessWindow, 1, 24 * 60);
    const auto hold = number(guessHold, 0, 60000);
    if (!failures || !total || !window || !hold) {
        return invalid(u"--family-code-failures and --family-code-failures-total need a number of 0 or "
                       "more, --family-code-window-minutes 1 to 1440, --family-code-hold-ms 0 to 60000"_s);
    }
    options.guessing = { *failures, *total, qint64(*window) * 60 * 1000, *hold };
    const auto headerSeconds = number(headerTimeout, 1, 3600);
    const auto idleSeconds = number(idleTimeout, 1, 24 * 3600);
    const auto connections = number(maxConnections, 16, 1000000);
    const auto threads = number(databaseThreads, 1, 64);
    if (!headerSeconds || !idleSeconds || !connections || !threads) {
        return invalid(u"--header-timeout-seconds needs 1 to 3600, --idle-timeout-seconds 1 to 86400, "
                       "--max-connections 16 to 1000000, --database-threads 1 to 64"_s);
    }
    options.headerTimeoutMs = *headerSeconds * 1000;
    options.idleTimeoutMs = *idleSeconds * 1000;
    options.maximumConnections = *connections;
    options.databaseThreads = *threads;
    if (parser.isSet(displayInfo)) {
        QFile file(parser.value(displayInfo));
        if (!file.open(QIODevice::ReadOnly)) {
            return invalid(u"--display-info: cannot read %1"_s.arg(file.fileName()));
        }
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(file.read(1024 * 1024), &error);
        if (!document.isObject()) {
            return invalid(u"--display-info: %1 is not a JSON object"_s.arg(file.fileName()));
        }
        try {
            options.displayInfo = PublicAppDisplayInfo::fromJson(document.object());
        } catch (const DecodingError& error) {
            return invalid(
                u"--display-info: %1: %2 %3"_s.arg(file.fileName(), error.codingPath(), error.description()));
        }
    }
    options.logRequests = !parser.isSet(quiet);
    options.stageTimingsFile = parser.value(stageTimings);
    result.outcome = Outcome::Run;
    return result;
}

int ServerOptions::defaultDatabaseThreads()
{
    // More readers than processors only take turns with the HTTP thread and the database's own
    // processes.
    return std::clamp(QThread::idealThreadCount(), 2, 8);
}
