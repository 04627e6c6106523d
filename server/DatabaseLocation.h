#pragma once

#include <QString>

#include <optional>

// Where the server keeps its data, as given on the command line: "sqlite:PATH" or
// "postgres://USER[:PASSWORD]@HOST[:PORT]/DATABASE".
struct DatabaseLocation
{
    enum class Kind
    {
        Sqlite,
        Postgres
    };

    Kind kind = Kind::Sqlite;
    QString sqlitePath;
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString databaseName;

    static std::optional<DatabaseLocation> parse(const QString& text, QString* error = nullptr);
    static DatabaseLocation sqlite(const QString& path);

    // The location without its password, fit for a log line.
    QString redacted() const;
};
