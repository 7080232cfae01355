// A connection to a database server, over libpq.

#include "ostrad/pg/Connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace velk::ostrad::pg {
namespace {

// The server's messages end with a line break and sometimes carry a second line of detail.
std::string Tidy(const char* message)
{
    // Turns a libpq message into one line: "ERROR: a\nDETAIL: b\n" becomes "ERROR: a DETAIL: b". A
    // null or blank message gets a fixed text, so an error is not left without a reason.
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text.empty() ? "no reason given" : text;
}

bool IsConnectionUri(std::string_view text) { return text.starts_with("postgresql://") || text.starts_with("postgres://"); }

} // namespace

QueryResult::~QueryResult() { PQclear(result); }

QueryResult& QueryResult::operator=(QueryResult&& other) noexcept
{
    // Without this test, assigning a result to itself would clear it and lose its rows.
    if (this != &other) {
        PQclear(result);
        result = other.result;
        other.result = nullptr;
    }
    return *this;
}

int QueryResult::Rows() const { return PQntuples(result); }
int QueryResult::Columns() const { return PQnfields(result); }
bool QueryResult::IsNull(int row, int column) const { return PQgetisnull(result, row, column) != 0; }

std::string_view QueryResult::Value(int row, int column) const
{
    // The view points into the result's own memory, so it is valid only while this QueryResult
    // holds that result. A null also reads as empty; IsNull tells the two apart.
    return std::string_view(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

std::string QueryResult::ColumnName(int column) const { return PQfname(result, column); }
std::uint32_t QueryResult::ColumnType(int column) const { return PQftype(result, column); }

namespace {

std::string ConnectionString(std::string_view text)
{
    std::string connection(text);
    if (connection.find('=') == std::string::npos && !IsConnectionUri(connection))
        connection = "service=" + connection;
    return connection;
}

} // namespace

std::optional<std::string> ConnectionProblem(std::string_view text)
{
    const std::string connection = ConnectionString(text);
    char* parseError = nullptr;
    // Only parses, without connecting. The options carry just what the string itself gives, so a
    // password from the environment or a password file is not counted here.
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &parseError);
    if (!options) {
        std::string problem = "is not a connection string: " + Tidy(parseError);
        PQfreemem(parseError);
        return problem;
    }
    bool hasPassword = false;
    // The array ends with an option whose keyword is null. An empty password counts as none.
    for (PQconninfoOption* option = options; option->keyword; ++option)
        if (std::strcmp(option->keyword, "password") == 0 && option->val && *option->val)
            hasPassword = true;
    PQconninfoFree(options);
    if (hasPassword)
        return std::string("holds a password; give it through ~/.pgpass, a service file or PGPASSWORD instead");
    return std::nullopt;
}

Result<std::unique_ptr<Connection>> Connection::Open(std::string_view text)
{
    if (std::optional<std::string> problem = ConnectionProblem(text))
        return Error{"connection", *problem};
    const std::string connection = ConnectionString(text);
    // Blocks until the connection is made or has failed. A failed one still gives an object, which
    // holds the reason; null means only that memory ran out.
    pg_conn* opened = PQconnectdb(connection.c_str());
    if (!opened)
        return Error{"connection", "out of memory"};
    // Owned before the status is checked, so the error returns below close the connection too.
    std::unique_ptr<Connection> result(new Connection(opened));
    if (PQstatus(opened) != CONNECTION_OK)
        return Error{"connection", "cannot connect to the server: " + Tidy(PQerrorMessage(opened))};
    if (PQsetClientEncoding(opened, "UTF8") != 0)
        return result->ServerError("setting the client encoding to UTF8");
    return result;
}

Connection::~Connection() { PQfinish(connection); }

// Reads the connection's latest message, so it must be called before another libpq call on this
// connection replaces it.
Error Connection::ServerError(std::string_view what) const { return Error{"server", std::string(what) + ": " + Tidy(PQerrorMessage(connection))}; }

Result<QueryResult> Connection::Execute(std::string_view sql, std::span<const Parameter> parameters)
{
    std::vector<const char*> values;
    values.reserve(parameters.size());
    // The pointers lead into the caller's strings, which outlive the call; a null pointer is sent
    // as SQL's NULL.
    for (const Parameter& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    const std::string statement(sql);
    // The null type array leaves the server to infer the parameter types, and the final 0 asks for
    // the results as text.
    pg_result* raw = PQexecParams(connection, statement.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                  nullptr, nullptr, 0);
    QueryResult result(raw);
    // Cleared on each call, so LastState tells of the latest Execute or Run; the copy methods
    // leave it alone.
    lastState.clear();
    if (!raw)
        return ServerError("sending a statement");
    ExecStatusType status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE))
            lastState = state;
        return Error{"server", Tidy(PQresultErrorMessage(raw))};
    }
    return result;
}

Result<void> Connection::Run(std::string_view sql, std::span<const Parameter> parameters)
{
    auto result = Execute(sql, parameters);
    if (!result)
        return result.GetError();
    return {};
}

int Connection::ProcessId() const { return PQbackendPID(connection); }

Result<std::string> Connection::QuoteIdentifier(std::string_view name)
{
    if (name.empty())
        return Error{"name", "is empty"};
    // Counted in bytes, not characters: a name of 32 two-byte letters is 64 bytes and is refused.
    if (name.size() > MaxIdentifierBytes)
        return Error{"name " + std::string(name), "is longer than the server's " + std::to_string(MaxIdentifierBytes) + " bytes"};
    char* quoted = PQescapeIdentifier(connection, name.data(), name.size());
    if (!quoted)
        return ServerError("quoting " + std::string(name));
    std::string text = quoted;
    PQfreemem(quoted);
    return text;
}

Result<std::string> Connection::QuoteLiteral(std::string_view text)
{
    // The result includes its surrounding quotes, so the caller adds none.
    char* quoted = PQescapeLiteral(connection, text.data(), text.size());
    if (!quoted)
        return ServerError("quoting a literal");
    std::string literal = quoted;
    PQfreemem(quoted);
    return literal;
}

Result<void> Connection::BeginCopy(std::string_view sql)
{
    const std::string statement(sql);
    pg_result* raw = PQexec(connection, statement.c_str());
    QueryResult result(raw);
    if (!raw)
        return ServerError("starting a copy");
    // Once this state is reached the connection takes no other statement until EndCopy or
    // AbandonCopy. Freeing the result does not end the copy.
    if (PQresultStatus(raw) != PGRES_COPY_IN)
        return Error{"server", Tidy(PQresultErrorMessage(raw))};
    return {};
}

Result<void> Connection::PutCopyData(std::string_view data)
{
    // Pieces may break anywhere, even inside a row. Success means only that the data was queued; a
    // row the server rejects shows up in EndCopy.
    if (PQputCopyData(connection, data.data(), static_cast<int>(data.size())) != 1)
        return ServerError("sending rows");
    return {};
}

Result<void> Connection::EndCopy()
{
    if (PQputCopyEnd(connection, nullptr) != 1)
        return ServerError("ending the copy");
    std::optional<Error> failure;
    // Results must be read until null, or the connection stays busy and refuses the next
    // statement. The first failure is kept, its text copied before the result is cleared.
    while (pg_result* raw = PQgetResult(connection)) {
        if (PQresultStatus(raw) != PGRES_COMMAND_OK && !failure)
            failure = Error{"server", Tidy(PQresultErrorMessage(raw))};
        PQclear(raw);
    }
    if (failure)
        return *failure;
    return {};
}

void Connection::AbandonCopy(std::string_view reason)
{
    const std::string text(reason);
    // A reason that is not null makes the server fail the COPY with that text. The error that
    // follows is expected, so the results are drained and dropped.
    if (PQputCopyEnd(connection, text.c_str()) == 1)
        while (pg_result* raw = PQgetResult(connection))
            PQclear(raw);
}

Result<std::optional<Connection::Notification>> Connection::WaitForNotification(int timeoutMilliseconds)
{
    // One fixed deadline on a steady clock, so that wake-ups without a notification do not
    // lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        // PQnotifies only looks at input already read, so this comes first. It also means a
        // timeout of 0 still checks once, without waiting.
        if (PQconsumeInput(connection) != 1)
            return ServerError("reading notifications");
        if (PGnotify* notify = PQnotifies(connection)) {
            Notification notification{notify->relname, notify->extra ? notify->extra : "", notify->be_pid};
            PQfreemem(notify);
            return std::optional<Notification>(std::move(notification));
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return std::optional<Notification>();
        pollfd socket{PQsocket(connection), POLLIN, 0};
        // A signal is no failure: the loop goes round again with the time that is left.
        if (poll(&socket, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return Error{"server", std::string("waiting for notifications: ") + std::strerror(errno)};
    }
}

} // namespace velk::ostrad::pg
