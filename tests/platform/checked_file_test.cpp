#include "platform/core/checked_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/temp_assets.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Neither a FIFO nor a device may stall a read: each of these would block forever or never end when
// opened and read the ordinary way.
TEST(CheckedFile, OnlyRegularFilesWithinTheirSizeAreRead) {
    test::TempDir dir;
    test::writeText(dir.path() / "small.txt", "twelve bytes");
    test::writeText(dir.path() / "empty.txt", "");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder");
    {
        // 50 MB on paper, nothing on disk: refused by its size before a byte is read.
        test::writeText(dir.path() / "huge.txt", "");
        fs::resize_file(dir.path() / "huge.txt", 50u << 20);
    }
    const struct {
        fs::path file;
        std::optional<std::string> text;
        const char* fault;  // part of the reason, when refused
    } cases[] = {
        {dir.path() / "small.txt", "twelve bytes", ""},
        {dir.path() / "empty.txt", "", ""},
        {dir.path() / "missing.txt", std::nullopt, "No such file"},
        {dir.path() / "folder", std::nullopt, "not a regular file"},
        {dir.path() / "pipe", std::nullopt, "not a regular file"},
        {"/dev/zero", std::nullopt, "not a regular file"},
        {dir.path() / "huge.txt", std::nullopt, "larger than 4096 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string fault;
        EXPECT_EQ(readCheckedFile(c.file, 4096, fault), c.text);
        if (c.text) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find("cannot read " + c.file.string() + ": "), std::string::npos) << fault;
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

TEST(CheckedFile, PartsAreReadAtTheirPlaceAndTheDescriptorCanBeHandedOn) {
    test::TempDir dir;
    test::writeText(dir.path() / "a.bin", "0123456789");
    std::string fault;
    auto file = CheckedFile::open(dir.path() / "a.bin", 10, fault);
    ASSERT_TRUE(file) << fault;
    EXPECT_EQ(file->size(), 10u);
    EXPECT_EQ(file->readAt(3, 4), "3456");
    EXPECT_EQ(file->readAt(8, 4), "89");
    EXPECT_EQ(file->readAt(20, 4), "");
    std::FILE* stream = file->release();
    ASSERT_NE(stream, nullptr);
    char first[3] = {};
    EXPECT_EQ(std::fread(first, 1, 2, stream), 2u);
    EXPECT_STREQ(first, "01");
    std::fclose(stream);
}

// The analytics log is appended to: a FIFO in its place, read or not, must neither block the open nor
// take the lines.
TEST(CheckedFile, AppendingGoesOnlyToARegularFile) {
    test::TempDir dir;
    const fs::path unread = dir.path() / "unread", read = dir.path() / "read", log = dir.path() / "log";
    ASSERT_EQ(::mkfifo(unread.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(read.c_str(), 0600), 0);
    const int reader = ::open(read.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_directory(dir.path() / "folder");
    for (const fs::path& bad : {unread, read, dir.path() / "folder"}) {
        SCOPED_TRACE(bad.string());
        std::string fault;
        EXPECT_FALSE(CheckedFile::openForAppend(bad, UINTMAX_MAX, fault));
        EXPECT_FALSE(CheckedFile::openTruncated(bad, fault));
        EXPECT_NE(fault, "");
    }
    char none[8];
    EXPECT_LT(::read(reader, none, sizeof none), 1);
    ::close(reader);

    test::writeText(log, "old\n");
    std::string fault;
    auto appended = CheckedFile::openForAppend(log, UINTMAX_MAX, fault);
    ASSERT_TRUE(appended) << fault;
    EXPECT_EQ(appended->size(), 4u);
    EXPECT_TRUE(appended->write("new\n"));
    EXPECT_EQ(appended->size(), 8u);
    EXPECT_EQ(test::readFile(log), "old\nnew\n");
    auto emptied = CheckedFile::openTruncated(log, fault);
    ASSERT_TRUE(emptied) << fault;
    EXPECT_EQ(test::readFile(log), "");
}

}  // namespace
}  // namespace dd
