#include "tests/results/mails.h"

#include <zip.h>

#include <stdexcept>

namespace brikolo::testing_support {

TTestEntry Played(int table, std::string name, std::int32_t score, std::string message,
                  std::string city, std::string eMail, std::int32_t level) {
    TTestEntry e;
    e.Table = table;
    e.Name = std::move(name);
    e.Score = score;
    e.Message = std::move(message);
    e.City = std::move(city);
    e.EMail = std::move(eMail);
    e.Level = level;
    return e;
}

TResults ResultsWith(const std::vector<TTestEntry>& entries) {
    TResults results;
    for (const TTestEntry& e : entries)
        results.InsertResult(e.Table, e.Score, e.Level, 5, e.Name, e.Message, e.EMail, e.City,
                             e.Cheat);
    return results;
}

std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& files, bool store) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open_from_source");
    zip_source_keep(target);
    for (const auto& [name, bytes] : files) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_CP437);
        if (index < 0) throw std::runtime_error("zip_file_add");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 1);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    zip_stat_t st;
    zip_source_stat(target, &st);
    std::string out(st.size, '\0');
    zip_source_open(target);
    zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

std::string Hex(const std::string& bytes) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string MailWithBody(const std::string& body) {
    std::string mail =
        "Date: Tue, 05 Mar 2024 14:07:09 +0100\r\nFrom: <player@example.org>\r\n"
        "To: <results@site.example>\r\nSubject: Brikolo\r\nMIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=us-ascii\r\n\r\n";
    for (std::size_t i = 0; i < body.size(); i += 76) mail += body.substr(i, 76) + "\r\n";
    return mail;
}

std::string ResultsMail(const TResults& results) {
    return MailWithBody(Hex(ZipOf({{"scores.dat", results.WriteResults()}})));
}

}  // namespace brikolo::testing_support
