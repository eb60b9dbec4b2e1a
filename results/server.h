// `brikolo-results serve`: the mail listeners (SMTP, and LMTP for a mail
// server in front) and the web server in one process, on one event loop run
// by a few threads. Everything that must be shared lives in the database.
#pragma once

#include <string>

namespace brikolo::site {

struct TServeConfig {
    std::string Database;
    std::string Http = "127.0.0.1:8080";
    std::string Smtp = "127.0.0.1:2525";
    std::string Lmtp;  // empty: no LMTP listener
    std::string Address = "results@localhost";
    std::string Hostname = "brikolo-results";
    int HourlyLimit = 60;
    int Top = 100;
    int Threads = 4;
    int TimeoutSeconds = 60;  // for a command line; a mail's DATA gets five times as long
    int MaxConnections = 1000;
};

// Runs until SIGTERM or SIGINT, then lets the mails under way finish.
// Returns the exit code.
int Serve(const TServeConfig& config);

// "ADDR:PORT" or "[v6]:PORT"; false when it is neither.
bool SplitHostPort(const std::string& text, std::string& host, unsigned short& port);

}  // namespace brikolo::site
