// Bytes of a mapped file are read from the file itself: the same bytes, or
// none where no file of that name holds them any more.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mappedbytes.h"

namespace platform {
namespace {

// Lies in the test program's own file, as the game's resources do.
const unsigned char Stored[] = "compiled into the program file, as the game's sounds are";

std::vector<std::uint8_t> Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

TEST(MappedBytes, TheProgramsOwnDataAsStored) {
    EXPECT_EQ(ReadMappedBytes(Stored, sizeof Stored), Bytes(Stored, sizeof Stored));
    EXPECT_EQ(ReadMappedBytes(Stored + 9, 8), Bytes(Stored + 9, 8));
}

TEST(MappedBytes, AFileMappedHereAndWhatIsNoFile) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("mapped.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    std::vector<char> content(3 * 4096 + 100);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 13);
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.flush();
    uchar* mapped = file.map(0, file.size());
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(ReadMappedBytes(mapped + 4000, 5000), Bytes(mapped + 4000, 5000));
    // Past the end of the mapping, or not in a file at all: nothing.
    EXPECT_TRUE(ReadMappedBytes(mapped + 4000, 4 * 4096).empty());
    auto heap = std::make_unique<char[]>(64);
    EXPECT_TRUE(ReadMappedBytes(heap.get(), 64).empty());
    EXPECT_TRUE(ReadMappedBytes(Stored, 0).empty());

    // Another file put in its place: not the mapped one, so nothing.
    QFile other(dir.filePath(QStringLiteral("other.bin")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(static_cast<int>(content.size()), 'x'));
    other.close();
    ASSERT_TRUE(QFile::remove(file.fileName()));
    ASSERT_TRUE(QFile::rename(other.fileName(), file.fileName()));
    EXPECT_TRUE(ReadMappedBytes(mapped + 4000, 100).empty());
    file.unmap(mapped);
}

}  // namespace
}  // namespace platform
