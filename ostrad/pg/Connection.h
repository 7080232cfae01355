#pragma once

// A connection to a database server, over libpq. Everything a user typed goes to the server
// as a parameter of a prepared statement, never into SQL text; identifiers that SQL text must
// name (tables, columns, indexes) go through QuoteIdentifier.
//
// Passwords are never taken from a connection string given here: they come from libpq's own
// sources (a password file, a service file, the environment), so no form file, command line
// or log holds one.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

struct pg_conn;
struct pg_result;

namespace velk::ostrad::pg {

// One result of a statement, owned.
class QueryResult {
public:
    explicit QueryResult(pg_result* owned) : result(owned) { }
    ~QueryResult();
    QueryResult(QueryResult&& other) noexcept : result(other.result) { other.result = nullptr; }
    QueryResult& operator=(QueryResult&& other) noexcept;
    QueryResult(const QueryResult&) = delete;
    QueryResult& operator=(const QueryResult&) = delete;

    int Rows() const;
    int Columns() const;
    bool IsNull(int row, int column) const;
    std::string_view Value(int row, int column) const; // "" for null
    std::string ColumnName(int column) const;
    std::uint32_t ColumnType(int column) const; // the type's OID

private:
    pg_result* result;
};

// A text parameter, or SQL's NULL.
using Parameter = std::optional<std::string>;

class Connection {
public:
    // `connection` is a libpq connection string ("host=/run/db dbname=shop") or a service
    // name alone ("velk", read as "service=velk"). One that holds a password is refused.
    static Result<std::unique_ptr<Connection>> Open(std::string_view connection);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement with text parameters ($1, $2, ...) and returns its rows (none for a
    // command). A failure is an error with the server's message.
    Result<QueryResult> Execute(std::string_view sql, std::span<const Parameter> parameters = {});
    Result<void> Run(std::string_view sql, std::span<const Parameter> parameters = {});

    // `name` quoted as an SQL identifier ("Name" with quotes doubled). Names the server
    // would cut (longer than 63 bytes) are refused, so a statement never names what it did not mean.
    Result<std::string> QuoteIdentifier(std::string_view name);
    // `text` quoted as an SQL string literal, for the few statements that take no parameters
    // (CREATE TRIGGER's arguments).
    Result<std::string> QuoteLiteral(std::string_view text);

    // COPY ... FROM STDIN: Begin with the statement, Put the data in any pieces, End to finish
    // (the server's error, if any, comes from End).
    Result<void> BeginCopy(std::string_view sql);
    Result<void> PutCopyData(std::string_view data);
    Result<void> EndCopy();
    // Ends a copy under way without keeping any of it (the transaction then has failed).
    void AbandonCopy(std::string_view reason);

    // A notification that LISTEN asked for, waiting at most `timeoutMilliseconds` for one.
    struct Notification {
        std::string channel;
        std::string payload;
        int processId = 0; // the server process of the connection whose change it tells
    };
    Result<std::optional<Notification>> WaitForNotification(int timeoutMilliseconds);

    // The server process serving this connection, as notifications name their sender.
    int ProcessId() const;
    // The SQLSTATE of the last failed statement ("23505" for a unique violation); empty when none.
    const std::string& LastState() const { return lastState; }

    pg_conn* Handle() const { return connection; }

private:
    explicit Connection(pg_conn* opened) : connection(opened) { }
    Error ServerError(std::string_view what) const;

    pg_conn* connection;
    std::string lastState;
};

// Why a connection string may not be kept (in a form file, say): it is no connection string, or
// it holds a password. Nothing when it may.
std::optional<std::string> ConnectionProblem(std::string_view connection);

// The longest identifier the server keeps whole.
inline constexpr std::size_t MaxIdentifierBytes = 63;

} // namespace velk::ostrad::pg
